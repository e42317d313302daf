#pragma once
// The caption of a control. A click on it, or its hot key, focuses the
// control it labels; it is highlighted while that control has the focus.

#include <string>

#include "tui/view.h"

namespace tui {

class Label : public View {
 public:
  Label(Rect bounds, std::string text, View* link);

  View* Link() const { return link_; }

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;
  void HandleHotKey(Event& event) override;

 private:
  std::string text_;
  View* link_;
};

}  // namespace tui
