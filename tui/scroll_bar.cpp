/*
 * Keeps a value between 0 and a maximum, draws it as a thumb on a track between two arrows, and
 * turns mouse presses into new values. SetParams stores silently, while presses go through Change,
 * which calls the listener.
 */
#include "tui/scroll_bar.h"

#include <algorithm>

#include "tui/palette.h"

namespace tui {

void ScrollBar::SetParams(int value, int maximum, int pageStep) {
  maximum_ = std::max(0, maximum);
  value_ = std::clamp(value, 0, maximum_);
  pageStep_ = std::max(1, pageStep);
}

// The listener hears only of real changes: a press on an arrow when the value is already at its
// end clamps back to the same value and returns.
void ScrollBar::Change(int value) {
  value = std::clamp(value, 0, maximum_);
  if (value == value_) return;
  value_ = value;
  if (onChange_) onChange_(value_);
}

void ScrollBar::Draw(DrawContext& context) {
  if (Bounds().Empty()) return;
  const int n = Length();
  auto put = [&](int i, std::uint8_t ch) {
    if (Vertical())
      context.Put(0, i, ch, palette::kScrollBar);
    else
      context.Put(i, 0, ch, palette::kScrollBar);
  };
  for (int i = 0; i < n; ++i) put(i, 0xB1);
  put(0, Vertical() ? 0x1E : 0x11);
  put(n - 1, Vertical() ? 0x1F : 0x10);
  if (n > 2) {
    const int track = n - 2;
    // With 12 cells the track has 10, so value 10 of 20 gives 10 * 9 / 20 = 4 and the thumb lands
    // in cell 5.
    const int thumb = maximum_ == 0 ? 0 : value_ * (track - 1) / maximum_;
    put(1 + thumb, 0xFE);
  }
}

void ScrollBar::HandleEvent(Event& event) {
  if (event.kind != EventKind::Mouse) return;
  event.Clear();
  if (event.mouse.action != MouseAction::Press || Bounds().Empty()) return;
  const Point p = ToLocal(event.mouse.x, event.mouse.y);
  const int at = Vertical() ? p.y : p.x;
  const int n = Length();
  if (at == 0)
    Change(value_ - 1);
  else if (at == n - 1)
    Change(value_ + 1);
  else if (n > 2)
    Change((at - 1) * maximum_ / std::max(1, n - 3));
}

}  // namespace tui
