/*
 * Checks a window's frame from the outside: the icons it draws for given flags, and the bounds it
 * has after mouse gestures or zooming. The drawing test needs no application and reads cells back
 * from a screen buffer; the mouse test queues a whole gesture in a headless terminal and lets the
 * event loop play it.
 */
#include "tui/window.h"

#include <gtest/gtest.h>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/dialog.h"
#include "tui/terminal/headless_terminal.h"

namespace tui {
namespace {

TEST(WindowFrame, IconsAppearOnlyWithTheirFlags) {
  struct Case {
    const char* name;
    unsigned flags;
    bool closeIcon;
    bool zoomIcon;
  };
  const Case cases[] = {
      {"all cleared", 0, false, false},
      {"close only", wfClose, true, false},
      {"zoom only", wfZoom, false, true},
      {"both, and moving", wfMove | wfClose | wfZoom, true, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    ScreenBuffer screen;
    CursorState cursor;
    DrawContext context(screen, cursor);
    Dialog w(Rect{0, 0, 30, 8}, "Title");
    w.flags = tc.flags;
    w.Draw(context);
    // The close icon belongs in column 3 and the zoom icon in column 26, the fourth from the
    // right. Comparing against the flag checks absence as well as presence.
    EXPECT_EQ(screen.At(3, 0).ch == 0xFE, tc.closeIcon);
    EXPECT_EQ(screen.At(26, 0).ch == 0x18, tc.zoomIcon);
    EXPECT_EQ(screen.At(0, 0).ch, 0xC9);  // the frame is there either way
    EXPECT_EQ(screen.At(12, 0).ch, 'T');  // " Title " centred in 30 columns
  }
}

TEST(WindowFrame, MouseMovesAndGrowsAndZoomFillsTheDesktop) {
  struct Case {
    const char* name;
    unsigned flags;
    bool zoomEnabled;
    // Press, move to, release at; screen cells (the desktop starts in row 1).
    Point from, to;
    // A drag from (20, 6) to (25, 8) adds 5 and 2 to both corners. Shrinking stops at 16 by 4, so
    // the far corner ends at (26, 9).
    Rect expected;  // on the desktop
  };
  // The window starts at desktop (10, 5) to (40, 15): screen rows 6..15.
  const Case cases[] = {
      {"drag by the title", wfMove, false, {20, 6}, {25, 8}, Rect{15, 7, 45, 17}},
      {"drag stops at the desktop's edge", wfMove, false, {20, 6}, {0, 0}, Rect{0, 0, 30, 10}},
      {"title drag without wfMove", 0, false, {20, 6}, {25, 8}, Rect{10, 5, 40, 15}},
      {"grow by the corner", wfGrow, false, {39, 15}, {49, 19}, Rect{10, 5, 50, 19}},
      {"shrink stops at the smallest size", wfGrow, false, {39, 15}, {0, 0}, Rect{10, 5, 26, 9}},
      {"zoom icon with cmZoom enabled", wfZoom, true, {36, 6}, {36, 6}, Rect{0, 0, 80, 23}},
      {"zoom icon with cmZoom disabled", wfZoom, false, {36, 6}, {36, 6}, Rect{10, 5, 40, 15}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    if (tc.zoomEnabled) app.EnableCommand(cmZoom);
    auto* w = app.Desktop().Insert(std::make_unique<Window>(Rect{10, 5, 40, 15}, "W"));
    w->flags = tc.flags;
    term.PushMouse(tc.from.x, tc.from.y, MouseAction::Press)
        .PushMouse(tc.to.x, tc.to.y, MouseAction::Move)
        .PushMouse(tc.to.x, tc.to.y, MouseAction::Release);
    // No quit command is queued: the loop returns when the terminal's input ends.
    app.Run();
    EXPECT_EQ(w->Bounds(), tc.expected);
  }
}

TEST(WindowFrame, SecondZoomRestoresTheBounds) {
  HeadlessTerminal term;
  Application app(term);
  Window w(Rect{10, 5, 40, 15}, "W");
  w.flags = wfZoom;
  app.Desktop().InsertView(w);
  w.Zoom();
  EXPECT_EQ(w.Bounds(), (Rect{0, 0, 80, 23}));
  w.Zoom();
  EXPECT_EQ(w.Bounds(), (Rect{10, 5, 40, 15}));
  // The desktop does not own w, which is destroyed before app, so it must be taken out first.
  app.Desktop().Remove(w);
}

}  // namespace
}  // namespace tui
