#pragma once
// Where a view draws: the screen buffer seen through the view's own
// coordinates, clipped to the part of the screen the view may touch.
// Nothing outside the clip rectangle is ever written, so a view cannot
// paint over its neighbours or past the screen's edge.

#include <cstdint>
#include <string_view>

#include "tui/rect.h"
#include "tui/screen.h"

namespace tui {

class DrawContext {
 public:
  DrawContext(ScreenBuffer& screen, CursorState& cursor);

  // A context for a child whose bounds are given in this context's
  // coordinates; its clip is the intersection with this one.
  DrawContext Child(const Rect& bounds) const;

  void Put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  // Writes CP437 text from (x, y) to the right; returns the cells used.
  int Write(int x, int y, std::string_view text, std::uint8_t attr);
  // Writes a "~H~ot" text: tildes switch between the two attributes.
  int WriteHot(int x, int y, std::string_view text, std::uint8_t normal, std::uint8_t hot);
  void Fill(const Rect& area, std::uint8_t ch, std::uint8_t attr);
  // Gives the cells of an area a new attribute and keeps their characters.
  void Shade(const Rect& area, std::uint8_t attr);
  // Shows the text cursor at (x, y), if that cell is visible.
  void ShowCursor(int x, int y);

 private:
  DrawContext(ScreenBuffer& screen, CursorState& cursor, int originX, int originY, Rect clip);
  bool Visible(int x, int y) const;

  ScreenBuffer* screen_;
  CursorState* cursor_;
  int originX_ = 0;
  int originY_ = 0;
  Rect clip_;  // in screen coordinates
};

}  // namespace tui
