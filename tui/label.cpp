/*
 * Draws a caption and passes the focus to the linked control on a press or a matching hot letter.
 * The link is a plain pointer that may be null and is not owned here.
 */
#include "tui/label.h"

#include "tui/hot_text.h"
#include "tui/palette.h"

namespace tui {

Label::Label(Rect bounds, std::string text, View* link)
    : View(bounds), text_(std::move(text)), link_(link) {}

void Label::Draw(DrawContext& context) {
  const bool linkFocused = link_ != nullptr && link_->IsFocused();
  const std::uint8_t attr = linkFocused ? palette::kLabelFocused : palette::kLabel;
  context.Fill(Rect{0, 0, Bounds().Width(), Bounds().Height()}, ' ', attr);
  context.WriteHot(1, 0, text_, attr, palette::kLabelHot);
}

void Label::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse && event.mouse.action == MouseAction::Press) {
    if (link_ != nullptr && link_->Selectable()) link_->Focus();
    event.Clear();
  }
}

void Label::HandleHotKey(Event& event) {
  if (event.kind != EventKind::Key || link_ == nullptr) return;
  // Alt is not required, but a focused InputLine takes plain letters first, so only the Alt form
  // gets here from such a field.
  if (IsHotKey(event.key, HotLetter(text_), false) && link_->Selectable()) {
    link_->Focus();
    event.Clear();
  }
}

}  // namespace tui
