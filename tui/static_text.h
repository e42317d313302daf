#pragma once
// A text that never takes the focus. It wraps at blanks to the width of its
// bounds; '\n' starts a new line.

#include <string>
#include <vector>

#include "tui/view.h"

namespace tui {

enum class TextAlign { Left, Center };

class StaticText : public View {
 public:
  StaticText(Rect bounds, std::string text, TextAlign align = TextAlign::Left);

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  void Draw(DrawContext& context) override;

 private:
  std::string text_;
  TextAlign align_;
};

// Breaks text into lines of at most `width` characters, at blanks where it
// can; a word longer than the width is cut. With a hanging indent, the lines
// after the first of each paragraph begin with `indent` blanks (those count
// towards the width) and leave out the blanks at their break.
std::vector<std::string> WrapText(const std::string& text, int width, int indent = 0);

}  // namespace tui
