/*
 * Turns a view's coordinates into screen cells by adding an origin, and drops whatever falls
 * outside the clip. Contexts descend from one for the whole screen through Child, sharing its
 * buffer and cursor, and each step can only narrow the clip. Cells are reached only after the
 * Visible test.
 */
#include "tui/draw_context.h"

namespace tui {

DrawContext::DrawContext(ScreenBuffer& screen, CursorState& cursor)
    : DrawContext(screen, cursor, 0, 0, Rect{0, 0, kScreenWidth, kScreenHeight}) {}

DrawContext::DrawContext(ScreenBuffer& screen, CursorState& cursor, int originX, int originY,
                         Rect clip)
    : screen_(&screen), cursor_(&cursor), originX_(originX), originY_(originY), clip_(clip) {}

DrawContext DrawContext::Child(const Rect& bounds) const {
  // With an origin of 10, a child at left 5 has its column 0 at screen column 15, even where the
  // clip hides that column.
  Rect onScreen = bounds.Moved(originX_, originY_);
  return DrawContext(*screen_, *cursor_, onScreen.left, onScreen.top, clip_.Intersect(onScreen));
}

bool DrawContext::Visible(int x, int y) const { return clip_.Contains(x + originX_, y + originY_); }

void DrawContext::Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  if (!Visible(x, y)) return;
  screen_->At(x + originX_, y + originY_) = Cell{ch, attr};
}

int DrawContext::Write(int x, int y, std::string_view text, std::uint8_t attr) {
  int n = 0;
  // Clipped characters advance n too, so the result is the text's length, not the number of cells
  // seen.
  for (char c : text) Put(x + n++, y, static_cast<std::uint8_t>(c), attr);
  return n;
}

int DrawContext::WriteHot(int x, int y, std::string_view text, std::uint8_t normal,
                          std::uint8_t hot) {
  int n = 0;
  bool inHot = false;
  for (char c : text) {
    if (c == '~') {
      // A tilde takes no cell: "~H~ot" returns 3.
      inHot = !inHot;
      continue;
    }
    Put(x + n++, y, static_cast<std::uint8_t>(c), inHot ? hot : normal);
  }
  return n;
}

void DrawContext::Fill(const Rect& area, std::uint8_t ch, std::uint8_t attr) {
  // The right and bottom edges are exclusive.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) Put(x, y, ch, attr);
}

void DrawContext::Shade(const Rect& area, std::uint8_t attr) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (Visible(x, y)) screen_->At(x + originX_, y + originY_).attr = attr;
}

void DrawContext::ShowCursor(int x, int y) {
  // A hidden position leaves the cursor as it was.
  if (!Visible(x, y)) return;
  *cursor_ = CursorState{x + originX_, y + originY_, true};
}

}  // namespace tui
