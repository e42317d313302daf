/*
 * Wraps a text into lines and paints them from the top of the view, dropping lines below its
 * bottom edge. Draw wraps again on each call, so a changed text or width needs no other step.
 */
#include "tui/static_text.h"

#include <algorithm>

#include "tui/palette.h"

namespace tui {

StaticText::StaticText(Rect bounds, std::string text, TextAlign align)
    : View(bounds), text_(std::move(text)), align_(align) {}

std::vector<std::string> WrapText(const std::string& text, int width, int indent) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  // A continuation line keeps at least one character of its own.
  const std::size_t hang = static_cast<std::size_t>(std::clamp(indent, 0, width - 1));
  std::size_t start = 0;
  // The <= lets an empty text, or one ending in a newline, still produce a final empty line.
  while (start <= text.size()) {
    std::size_t newline = text.find('\n', start);
    std::string paragraph =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    std::string prefix;
    do {
      const std::size_t w = static_cast<std::size_t>(width) - prefix.size();
      if (paragraph.size() <= w) {
        lines.push_back(prefix + paragraph);
        break;
      }
      // A break needs a word in front of it; a longer word is cut.
      const std::size_t cut = paragraph.rfind(' ', w);
      if (cut == std::string::npos || cut <= paragraph.find_first_not_of(' ')) {
        lines.push_back(prefix + paragraph.substr(0, w));
        paragraph.erase(0, w);
      } else {
        lines.push_back(prefix + paragraph.substr(0, cut));
        paragraph.erase(0, cut + 1);
      }
      if (hang > 0) {
        std::string& line = lines.back();
        // The prefix length is the lower bound, so a line of nothing but blanks keeps its indent.
        line.erase(std::max(prefix.size(), line.find_last_not_of(' ') + 1));
        prefix.assign(hang, ' ');
        // If only blanks remain, find_first_not_of gives npos, the erase empties the paragraph and
        // the loop ends.
        paragraph.erase(0, paragraph.find_first_not_of(' '));
      }
    } while (!paragraph.empty());
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

void StaticText::Draw(DrawContext& context) {
  const int w = Bounds().Width();
  context.Fill(Rect{0, 0, w, Bounds().Height()}, ' ', palette::kStaticText);
  int y = 0;
  for (const std::string& line : WrapText(text_, w)) {
    if (y >= Bounds().Height()) break;
    int x = align_ == TextAlign::Center ? (w - static_cast<int>(line.size())) / 2 : 0;
    context.Write(x, y++, line, palette::kStaticText);
  }
}

}  // namespace tui
