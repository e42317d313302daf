#pragma once
// A push button that posts its command. It is drawn disabled, and cannot be
// pressed in any way, while its command is disabled.

#include <string>

#include "tui/view.h"

namespace tui {

enum ButtonFlags : unsigned {
  bfNormal = 0,
  bfDefault = 1,  // Enter in its dialog presses it, unless a button has the focus
};

class Button : public View {
 public:
  // flags: bfNormal or bfDefault (values of ButtonFlags, combinable with |).
  Button(Rect bounds, std::string title, Command command, unsigned flags = bfNormal);

  const std::string& Title() const { return title_; }
  Command GetCommand() const { return command_; }
  bool IsDefault() const { return (flags_ & bfDefault) != 0; }
  bool Enabled() const;
  // A button whose command is disabled is skipped by Tab and clicks.
  bool Selectable() const override;

  // Posts the command, if it is enabled.
  void Press();

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;
  void HandleHotKey(Event& event) override;

 private:
  std::string title_;
  Command command_;
  unsigned flags_;
  bool mouseDown_ = false;
};

}  // namespace tui
