// The screen an application starts with, and its construction hooks.

#include "tui/application.h"

#include <gtest/gtest.h>

#include "tui/commands.h"
#include "tui/palette.h"
#include "tui/terminal/headless_terminal.h"

namespace tui {
namespace {

TEST(ApplicationScreen, TopRowDesktopAndStatusLine) {
  HeadlessTerminal term;
  Application app(term);
  // The right and bottom edges are exclusive: the desktop covers rows 1 to 23, leaving row 0 for
  // the top bar and row 24 for the status line.
  EXPECT_EQ(app.Desktop().Bounds(), (Rect{0, 1, 80, 24}));
  app.Redraw();
  EXPECT_EQ(term.RowText(0), std::string(80, ' '));
  // The first, a middle and the last desktop row.
  for (int y : {1, 12, 23}) {
    EXPECT_EQ(term.Screen().At(0, y).ch, palette::kDesktopPattern) << y;
    EXPECT_EQ(term.Attr(79, y), MakeAttr(kBlue, kLightGray)) << y;
  }
  EXPECT_EQ(term.TextAt(0, 24, 12), " Alt-X Exit ");
  // Column 0 is the leading blank, so "Alt-X" starts at column 1 and "Exit" at column 7.
  EXPECT_EQ(term.Attr(1, 24), MakeAttr(kRed, kLightGray));    // the hot key part
  EXPECT_EQ(term.Attr(7, 24), MakeAttr(kBlack, kLightGray));  // "Exit"
}

TEST(ApplicationScreen, HooksBuildBothBarsInTheirRows) {
  HeadlessTerminal term;
  Rect menuRect, statusRect;
  ApplicationHooks hooks;
  // A StatusLine serves as the top bar here; the hook accepts any View.
  hooks.menuBar = [&](Rect r) -> std::unique_ptr<View> {
    menuRect = r;
    return std::make_unique<StatusLine>(
        r, std::vector<StatusItem>{{"Top line", KeyEvent{Key::F10, 0, false}, 216}});
  };
  hooks.statusLine = [&](Rect r) {
    statusRect = r;
    return std::make_unique<StatusLine>(
        r, std::vector<StatusItem>{{"~F1~ Help", KeyEvent{Key::F1, 0, false}, 300}});
  };
  Application app(term, hooks);
  // The rectangles are already filled in before the first Redraw, so the hooks run during
  // construction.
  EXPECT_EQ(menuRect, (Rect{0, 0, 80, 1}));
  EXPECT_EQ(statusRect, (Rect{0, 24, 80, 25}));
  app.Redraw();
  EXPECT_EQ(term.TextAt(0, 0, 10), " Top line ");
  EXPECT_EQ(term.TextAt(0, 24, 9), " F1 Help ");
}

TEST(ApplicationScreen, TopLineKeyAndClickPostTheirCommand) {
  struct Case {
    const char* name;
    bool click;
  };
  for (const Case& tc : {Case{"F10", false}, Case{"click", true}}) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    ApplicationHooks hooks;
    hooks.menuBar = [](Rect r) -> std::unique_ptr<View> {
      return std::make_unique<StatusLine>(
          r, std::vector<StatusItem>{{"Top line", KeyEvent{Key::F10, 0, false}, 216}});
    };
    // Counts the command, then quits.
    class Counting : public Application {
     public:
      using Application::Application;
      int seen = 0;
      // The base class goes first, so that the bar can turn the key or click into command 216.
      // That command then arrives here as an event of its own.
      void HandleEvent(Event& event) override {
        Application::HandleEvent(event);
        if (event.kind == EventKind::Command && event.command == 216) {
          ++seen;
          // Without this the loop in Run would have no reason to end. The quit command reaches the
          // base class through the same override.
          PutEvent(Event::FromCommand(cmQuit));
          event.Clear();
        }
      }
    } app(term, hooks);
    // Column 4 of row 0 lies within " Top line ".
    if (tc.click)
      term.PushClick(4, 0);
    else
      term.PushKey(Key::F10);
    app.Run();
    EXPECT_EQ(app.seen, 1);
    EXPECT_FALSE(app.Terminating());
  }
}

}  // namespace
}  // namespace tui
