#pragma once
// A vertical (one column wide) or horizontal scroll bar. It shows a value
// between 0 and a maximum; its arrows and track change the value and tell
// whoever listens. A bar with empty bounds draws nothing.

#include <functional>

#include "tui/view.h"

namespace tui {

class ScrollBar : public View {
 public:
  explicit ScrollBar(Rect bounds) : View(bounds) {}

  void SetParams(int value, int maximum, int pageStep);
  int Value() const { return value_; }
  int Maximum() const { return maximum_; }
  void OnChange(std::function<void(int)> listener) { onChange_ = std::move(listener); }

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;

 private:
  bool Vertical() const { return Bounds().Width() == 1; }
  int Length() const { return Vertical() ? Bounds().Height() : Bounds().Width(); }
  void Change(int value);

  int value_ = 0;
  int maximum_ = 0;
  int pageStep_ = 1;
  std::function<void(int)> onChange_;
};

}  // namespace tui
