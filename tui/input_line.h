#pragma once
// A one-line text field of at most maxLen CP437 characters. It takes every
// plain character key while focused, so a dialog's hot letters need Alt
// there. The text scrolls when it is wider than the field; when the field
// gets the focus or a new text, the whole text is selected and the first
// typed character replaces it.

#include <algorithm>
#include <string>

#include "tui/view.h"

namespace tui {

class InputLine : public View {
 public:
  InputLine(Rect bounds, int maxLen);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  int MaxLength() const { return maxLen_; }
  int CursorPos() const { return cursor_; }
  bool Overwriting() const { return overwrite_; }

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;
  void CurrentChanged(bool isCurrent) override;

  bool CarriesData() const override { return true; }
  void SetValue(const DataField& value) override;
  DataField GetValue() const override { return text_; }

 private:
  int Shown() const { return std::max(1, Bounds().Width() - 2); }
  bool HasSelection() const { return selStart_ < selEnd_; }
  void DeleteSelection();
  void SelectAll();
  void ClearSelection() { selStart_ = selEnd_ = 0; }
  void KeepCursorVisible();

  std::string text_;
  int maxLen_;
  int cursor_ = 0;
  int first_ = 0;  // the first character shown
  int selStart_ = 0;
  int selEnd_ = 0;
  bool overwrite_ = false;
};

}  // namespace tui
