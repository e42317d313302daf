#include "tui/window.h"

#include <gtest/gtest.h>

#include "tui/dialog.h"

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
    EXPECT_EQ(screen.At(3, 0).ch == 0xFE, tc.closeIcon);
    EXPECT_EQ(screen.At(26, 0).ch == 0x18, tc.zoomIcon);
    EXPECT_EQ(screen.At(0, 0).ch, 0xC9);  // the frame is there either way
    EXPECT_EQ(screen.At(12, 0).ch, 'T');   // " Title " centred in 30 columns
  }
}

}  // namespace
}  // namespace tui
