#include "tui/button.h"

#include "tui/application.h"
#include "tui/hot_text.h"
#include "tui/palette.h"

namespace tui {

Button::Button(Rect bounds, std::string title, Command command, unsigned flags)
    : View(bounds), title_(std::move(title)), command_(command), flags_(flags) {
  SetSelectable(true);
}

bool Button::Enabled() const { return IsCommandEnabled(command_); }

bool Button::Selectable() const { return View::Selectable() && Enabled(); }

void Button::Press() {
  if (!Enabled()) return;
  PostCommand(command_);
}

void Button::Draw(DrawContext& context) {
  const int w = Bounds().Width();
  const int h = Bounds().Height();
  const bool enabled = Enabled();
  const bool focused = IsFocused();
  std::uint8_t face = palette::kButton;
  if (!enabled)
    face = palette::kButtonDisabled;
  else if (focused)
    face = palette::kButtonFocused;
  else if (IsDefault())
    face = palette::kButtonDefault;
  const std::uint8_t hot = enabled ? palette::kButtonHot : face;

  // The face is one row shorter and one column narrower than the bounds:
  // the rest is the shadow, and a held mouse button pushes the face into it.
  const int shift = mouseDown_ ? 1 : 0;
  const int faceWidth = w - 1;
  context.Fill(Rect{0, 0, w, h}, ' ', palette::kButtonShadow);
  context.Fill(Rect{shift, 0, shift + faceWidth, 1}, ' ', face);
  const int textX = shift + (faceWidth - ShownLength(title_)) / 2;
  context.WriteHot(textX, 0, title_, face, hot);
  if (focused) {
    // Brackets mark the focused button where colours are not seen.
    context.Put(shift, 0, 0x10, face);
    context.Put(shift + faceWidth - 1, 0, 0x11, face);
  }
  if (!mouseDown_ && h > 1) {
    context.Put(w - 1, 0, 0xDC, palette::kButtonShadow);
    for (int x = 1; x < w; ++x) context.Put(x, 1, 0xDF, palette::kButtonShadow);
  }
}

void Button::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    const Point p = ToLocal(event.mouse.x, event.mouse.y);
    const bool over = Rect{0, 0, Bounds().Width(), Bounds().Height()}.Contains(p.x, p.y);
    switch (event.mouse.action) {
      case MouseAction::Press: mouseDown_ = Enabled(); break;
      case MouseAction::Move: break;
      case MouseAction::Release:
        if (mouseDown_ && over) Press();
        mouseDown_ = false;
        break;
    }
    event.Clear();
    return;
  }
  if (event.kind == EventKind::Key && !event.key.alt &&
      (event.key.key == Key::Enter || (event.key.key == Key::Char && event.key.ch == ' '))) {
    event.Clear();
    Press();
  }
}

void Button::HandleHotKey(Event& event) {
  if (event.kind != EventKind::Key) return;
  // Plain letters reach this phase only when the focused control did not
  // take them, so an input line keeps its letters.
  if (IsHotKey(event.key, HotLetter(title_), false) && Enabled()) {
    event.Clear();
    Press();
  }
}

}  // namespace tui
