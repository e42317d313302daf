/*
 * Handles drawing, keys and clicks for a column of items, one per row, and leaves the meaning of
 * the value to the derived class. Input ends in MoveCursor, Press or both, which call the derived
 * class's MovedTo and Press to change the value; a value set from outside goes through
 * ValueChanged instead.
 */
#include "tui/cluster.h"

#include <algorithm>

#include "tui/hot_text.h"
#include "tui/palette.h"

namespace tui {

Cluster::Cluster(Rect bounds, std::vector<std::string> items)
    : View(bounds), items_(std::move(items)) {
  SetSelectable(true);
}

void Cluster::SetItemText(std::size_t item, std::string text) {
  if (item < items_.size()) items_[item] = std::move(text);
}

void Cluster::SetValue(const DataField& value) {
  if (const auto* v = std::get_if<std::uint16_t>(&value)) SetValue16(*v);
}

void Cluster::SetValue16(std::uint16_t value) {
  value_ = value;
  ValueChanged();
}

void Cluster::MoveCursor(int item) {
  // With no items the upper limit below would be -1, which std::clamp does not allow.
  if (items_.empty()) return;
  // Moves stop at the ends without wrapping: with three items, Down on item 2 asks for 3 and stays
  // on 2.
  cursor_ = std::clamp(item, 0, static_cast<int>(items_.size()) - 1);
  MovedTo(cursor_);
}

void Cluster::Draw(DrawContext& context) {
  const int w = Bounds().Width();
  const bool focused = IsFocused();
  context.Fill(Rect{0, 0, w, Bounds().Height()}, ' ', palette::kCluster);
  const char* brackets = Brackets();
  for (int i = 0; i < static_cast<int>(items_.size()) && i < Bounds().Height(); ++i) {
    const std::uint8_t attr =
        (focused && i == cursor_) ? palette::kClusterFocused : palette::kCluster;
    context.Fill(Rect{0, i, w, i + 1}, ' ', attr);
    context.Put(1, i, static_cast<std::uint8_t>(brackets[0]), attr);
    // Column 2 holds the mark or a blank, so the middle character of Brackets() is not used.
    context.Put(2, i, Marked(i) ? Mark() : ' ', attr);
    context.Put(3, i, static_cast<std::uint8_t>(brackets[2]), attr);
    context.WriteHot(5, i, items_[static_cast<std::size_t>(i)], attr, palette::kClusterHot);
  }
  if (focused && !items_.empty()) context.ShowCursor(2, cursor_);
}

void Cluster::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    if (event.mouse.action == MouseAction::Press) {
      const Point p = ToLocal(event.mouse.x, event.mouse.y);
      if (p.y >= 0 && p.y < static_cast<int>(items_.size())) {
        MoveCursor(p.y);
        Press(p.y);
      }
    }
    event.Clear();
    return;
  }
  // Alt keys are left unconsumed, as are the keys that return below, so other views can still take
  // them.
  if (event.kind != EventKind::Key || event.key.alt) return;
  switch (event.key.key) {
    case Key::Up: MoveCursor(cursor_ - 1); break;
    case Key::Down: MoveCursor(cursor_ + 1); break;
    case Key::Home: MoveCursor(0); break;
    case Key::End: MoveCursor(static_cast<int>(items_.size()) - 1); break;
    case Key::Char:
      if (event.key.ch != ' ' || items_.empty()) return;
      Press(cursor_);
      break;
    default: return;
  }
  event.Clear();
}

void Cluster::HandleHotKey(Event& event) {
  if (event.kind != EventKind::Key) return;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (IsHotKey(event.key, HotLetter(items_[static_cast<std::size_t>(i)]), false)) {
      Focus();
      // For radio buttons the move already chooses the item and Press repeats it harmlessly; check
      // boxes change only in Press. If items share a hot letter, the first one wins.
      MoveCursor(i);
      Press(i);
      event.Clear();
      return;
    }
  }
}

}  // namespace tui
