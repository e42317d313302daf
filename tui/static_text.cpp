#include "tui/static_text.h"

#include "tui/palette.h"

namespace tui {

StaticText::StaticText(Rect bounds, std::string text, TextAlign align)
    : View(bounds), text_(std::move(text)), align_(align) {}

std::vector<std::string> WrapText(const std::string& text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  const std::size_t w = static_cast<std::size_t>(width);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t newline = text.find('\n', start);
    std::string paragraph = text.substr(start, newline == std::string::npos ? std::string::npos
                                                                            : newline - start);
    do {
      if (paragraph.size() <= w) {
        lines.push_back(paragraph);
        break;
      }
      std::size_t cut = paragraph.rfind(' ', w);
      if (cut == std::string::npos || cut == 0) {
        lines.push_back(paragraph.substr(0, w));
        paragraph.erase(0, w);
      } else {
        lines.push_back(paragraph.substr(0, cut));
        paragraph.erase(0, cut + 1);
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
