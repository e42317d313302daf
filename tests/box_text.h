#pragma once
// What a box on a headless screen says, for tests that look for a phrase the
// box may have wrapped at any width (a path in it makes the width vary).

#include <sstream>
#include <string>
#include <string_view>

#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

// The text (UTF-8) inside the double frame of the box on top, its rows
// joined by single blanks, so that a phrase the box wrapped is found whole.
inline std::string BoxText(const tui::HeadlessTerminal& screen) {
  const std::string kFrame = "\u2551";  // the double vertical line of a box's frame
  std::string text;
  for (int y = 0; y < tui::kScreenHeight; ++y) {
    const std::string row = screen.RowText(y);
    const auto left = row.find(kFrame);
    const auto right = left == std::string::npos ? left : row.find(kFrame, left + kFrame.size());
    if (right == std::string::npos) continue;
    std::istringstream words(row.substr(left + kFrame.size(), right - left - kFrame.size()));
    for (std::string word; words >> word;) text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

inline bool ShownInBox(const tui::HeadlessTerminal& screen, std::string_view phrase) {
  return BoxText(screen).find(phrase) != std::string::npos;
}

}  // namespace torvik::testing
