/*
 * Edits one line of single-byte characters with a cursor, a selection and a horizontal scroll
 * offset. Events change text_, cursor_ and the selection, KeepCursorVisible then adjusts first_,
 * and Draw works out its columns from these. cursor_ stays between 0 and the text length. Only
 * SelectAll makes a selection, so one that is not empty spans the whole text.
 */
#include "tui/input_line.h"

#include <algorithm>

#include "tui/palette.h"

namespace tui {

InputLine::InputLine(Rect bounds, int maxLen) : View(bounds), maxLen_(std::max(0, maxLen)) {
  SetSelectable(true);
}

void InputLine::SetText(std::string text) {
  // Cut before the cursor and selection are computed, so both are based on the length that is
  // kept.
  if (static_cast<int>(text.size()) > maxLen_) text.resize(static_cast<std::size_t>(maxLen_));
  text_ = std::move(text);
  SelectAll();
}

void InputLine::SetValue(const DataField& value) {
  // A field value of another type is ignored and the text stays.
  if (const auto* s = std::get_if<std::string>(&value)) SetText(*s);
}

void InputLine::SelectAll() {
  selStart_ = 0;
  selEnd_ = static_cast<int>(text_.size());
  cursor_ = selEnd_;
  first_ = 0;
  // Scrolls to the end of a long text: a field 12 wide shows 10 characters, so 25 characters put
  // the cursor at 25 and first_ at 15.
  KeepCursorVisible();
}

void InputLine::CurrentChanged(bool isCurrent) {
  if (isCurrent)
    SelectAll();
  else
    ClearSelection();
}

void InputLine::KeepCursorVisible() {
  // The cursor may stand in the column after the shown text, where the
  // right arrow goes: a text as wide as the field then shows whole, with the
  // cursor behind it (two digits in a four-column field).
  const int shown = Shown();
  if (cursor_ < first_) first_ = cursor_;
  if (cursor_ > first_ + shown) first_ = cursor_ - shown;
  first_ = std::max(0, first_);
}

void InputLine::DeleteSelection() {
  text_.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
  // Must come before ClearSelection, which resets selStart_ to 0.
  cursor_ = selStart_;
  ClearSelection();
}

void InputLine::Draw(DrawContext& context) {
  const int w = Bounds().Width();
  context.Fill(Rect{0, 0, w, 1}, ' ', palette::kInput);
  const bool focused = IsFocused();
  const int shown = Shown();
  for (int i = 0; i < shown && first_ + i < static_cast<int>(text_.size()); ++i) {
    const int at = first_ + i;
    const bool selected = focused && at >= selStart_ && at < selEnd_;
    context.Put(1 + i, 0, static_cast<std::uint8_t>(text_[static_cast<std::size_t>(at)]),
                selected ? palette::kInputSelected : palette::kInput);
  }
  // Columns 0 and w - 1 are kept out of the text area for the arrows that mark hidden text on
  // either side.
  if (first_ > 0) context.Put(0, 0, 0x11, palette::kInputArrow);
  if (static_cast<int>(text_.size()) - first_ > shown)
    context.Put(w - 1, 0, 0x10, palette::kInputArrow);
  if (focused) context.ShowCursor(1 + cursor_ - first_, 0);
}

void InputLine::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    if (event.mouse.action == MouseAction::Press) {
      const Point p = ToLocal(event.mouse.x, event.mouse.y);
      ClearSelection();
      // Text starts in column 1, hence the - 1. A click in column 0 of a scrolled field gives
      // first_ - 1, which scrolls one character back.
      cursor_ = std::clamp(first_ + p.x - 1, 0, static_cast<int>(text_.size()));
      KeepCursorVisible();
    }
    event.Clear();
    return;
  }
  // Alt keys stay uncleared so that the hot keys of other views can match them.
  if (event.kind != EventKind::Key || event.key.alt) return;
  const int length = static_cast<int>(text_.size());
  switch (event.key.key) {
    case Key::Char: {
      if (event.key.ch < 0x20) return;
      if (HasSelection()) DeleteSelection();
      // Reads the size again because DeleteSelection may have shortened the text since `length`
      // was taken. At the end of the text, overwriting falls back to inserting.
      const bool replacing = overwrite_ && cursor_ < static_cast<int>(text_.size());
      if (replacing) {
        text_[static_cast<std::size_t>(cursor_)] = static_cast<char>(event.key.ch);
        ++cursor_;
      } else if (static_cast<int>(text_.size()) < maxLen_) {
        text_.insert(static_cast<std::size_t>(cursor_), 1, static_cast<char>(event.key.ch));
        ++cursor_;
      }
      // A character that finds the field full changes nothing, yet the key is still cleared below.
      break;
    }
    case Key::Backspace:
      if (HasSelection())
        DeleteSelection();
      else if (cursor_ > 0)
        text_.erase(static_cast<std::size_t>(--cursor_), 1);
      break;
    case Key::Delete:
      if (HasSelection())
        DeleteSelection();
      else if (cursor_ < length)
        text_.erase(static_cast<std::size_t>(cursor_), 1);
      break;
    case Key::Left:
      ClearSelection();
      cursor_ = std::max(0, cursor_ - 1);
      break;
    case Key::Right:
      ClearSelection();
      cursor_ = std::min(length, cursor_ + 1);
      break;
    case Key::Home:
      ClearSelection();
      cursor_ = 0;
      break;
    case Key::End:
      ClearSelection();
      cursor_ = length;
      break;
    case Key::Insert: overwrite_ = !overwrite_; break;
    // Keys such as Tab, Enter and Down are left uncleared for the views around this one.
    default: return;
  }
  KeepCursorVisible();
  event.Clear();
}

}  // namespace tui
