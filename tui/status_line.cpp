/*
 * Draws a row of command items and posts an item's command when its key arrives or when the mouse
 * is pressed and released over it. Draw and ItemAt walk the items with the same layout, so a click
 * finds what is on screen. pressed_ links a press to its release and selects the highlight.
 */
#include "tui/status_line.h"

#include <memory>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/hot_text.h"
#include "tui/palette.h"

namespace tui {

namespace {
// The character counts only for Key::Char, and without regard to case, so an item bound to Alt-x
// also answers Alt-X.
bool SameKey(const KeyEvent& a, const KeyEvent& b) {
  if (a.key != b.key || a.alt != b.alt) return false;
  return a.key != Key::Char || UpperAscii(a.ch) == UpperAscii(b.ch);
}
}  // namespace

StatusLine::StatusLine(Rect bounds, std::vector<StatusItem> items)
    : View(bounds), items_(std::move(items)) {}

// Items are laid out from the left, each as " text " side by side.
int StatusLine::ItemAt(int x) const {
  int left = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].text.empty()) continue;
    // The 2 stands for the blanks around the text: a shown length of 10 takes columns 0 to 11, and
    // the next item starts at 12. This must stay in step with Draw.
    const int right = left + ShownLength(items_[i].text) + 2;
    if (x >= left && x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

void StatusLine::Draw(DrawContext& context) {
  context.Fill(Rect{0, 0, Bounds().Width(), Bounds().Height()}, ' ', palette::kBar);
  int x = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const StatusItem& item = items_[i];
    if (item.text.empty()) continue;
    const bool enabled = IsCommandEnabled(item.command);
    std::uint8_t normal = enabled ? palette::kBar : palette::kBarDisabled;
    std::uint8_t hot = enabled ? palette::kBarHot : palette::kBarDisabled;
    if (static_cast<int>(i) == pressed_) normal = hot = palette::kBarPressed;
    context.Put(x, 0, ' ', normal);
    x += 1 + context.WriteHot(x + 1, 0, item.text, normal, hot);
    context.Put(x++, 0, ' ', normal);
  }
}

void StatusLine::Post(const StatusItem& item) const {
  if (IsCommandEnabled(item.command)) PostCommand(item.command);
}

void StatusLine::HandleEvent(Event& event) {
  if (event.kind == EventKind::Key) {
    // A disabled item does not consume its key: the search goes on to later items, and without a
    // match the event is left uncleared for others.
    for (const StatusItem& item : items_)
      if (SameKey(event.key, item.key) && IsCommandEnabled(item.command)) {
        event.Clear();
        Post(item);
        return;
      }
    return;
  }
  if (event.kind != EventKind::Mouse) return;
  const Point p = ToLocal(event.mouse.x, event.mouse.y);
  const int over = (p.y == 0) ? ItemAt(p.x) : -1;
  switch (event.mouse.action) {
    case MouseAction::Press: pressed_ = over; break;
    case MouseAction::Move: break;
    case MouseAction::Release:
      // A press outside the items leaves pressed_ at -1, so the first test keeps a release outside
      // them from indexing with -1. Post checks that the command is enabled, which this path has
      // not done.
      if (pressed_ >= 0 && pressed_ == over) Post(items_[static_cast<std::size_t>(over)]);
      pressed_ = -1;
      break;
  }
  event.Clear();
}

std::unique_ptr<StatusLine> StandardStatusLine(Rect bounds) {
  return std::make_unique<StatusLine>(
      bounds, std::vector<StatusItem>{{"~Alt-X~ Exit", KeyEvent{Key::Char, 'x', true}, cmQuit}});
}

}  // namespace tui
