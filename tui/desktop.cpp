/*
 * Paints the desktop's background and passes events on to its children.
 */
#include "tui/desktop.h"

#include "tui/palette.h"
#include "tui/window.h"

namespace tui {

void DesktopView::Draw(DrawContext& context) {
  context.Fill(Rect{0, 0, Bounds().Width(), Bounds().Height()}, palette::kDesktopPattern,
               palette::kDesktop);
  // Drawn after the pattern, which would otherwise cover the children.
  Group::Draw(context);
}

void DesktopView::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    RouteMouse(event);
    return;
  }
  // With no current child the event stays unconsumed.
  if ((event.kind == EventKind::Key || event.kind == EventKind::Command) && Current() != nullptr)
    Current()->HandleEvent(event);
}

bool DesktopView::CastsShadow(const View& child) const {
  return dynamic_cast<const Window*>(&child) != nullptr;
}

}  // namespace tui
