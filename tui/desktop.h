#pragma once
// The patterned background between the top row and the status line, and
// the owner of every window. Keys and commands go to the window on top
// only; the desktop neither cycles its windows with Tab nor offers hot keys
// to windows behind the active one.

#include "tui/group.h"

namespace tui {

class DesktopView : public Group {
 public:
  explicit DesktopView(Rect bounds) : Group(bounds) {}

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;

 protected:
  bool CastsShadow(const View& child) const override;
};

}  // namespace tui
