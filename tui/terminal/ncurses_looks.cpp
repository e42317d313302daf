/*
 * Translates PC attributes into curses colours or, without colours, into video attributes, and
 * separately words and wraps the notice for a small terminal. SmallTerminalNotice tests each
 * wording by wrapping it with NoticeLines, but returns the unwrapped text.
 */
#include "tui/terminal/ncurses_looks.h"

#include <array>

#include "tui/screen.h"

namespace tui::ncurses_detail {

int CursesColorOf(int pc) {
  // PC order is blue, green, red in bits 0-2; curses has red, green, blue.
  // Curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  static constexpr std::array<int, 8> kBase = {0, 4, 2, 6, 1, 5, 3, 7};
  return kBase[static_cast<std::size_t>(pc & 7)] + ((pc & 8) != 0 ? 8 : 0);
}

MonoStyle MonoStyleOf(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool lightGround = bg == kLightGray || bg == kCyan || bg == kGreen || bg == kBrown;
  MonoStyle style;
  // Tested first, so that dark gray stays dim on a light ground too and never turns reverse.
  if (fg == kDarkGray) {
    style.dim = true;  // disabled: set apart from both the panel and its live items
  } else if (lightGround && fg < kDarkGray && fg != kLightGray) {
    // Black on light gray (0x70) is reverse alone, black on green (0x20) reverse and bold, red on
    // light gray (0x74) reverse and underlined. Bright text on a light ground falls to the last
    // branch and is only bold.
    style.reverse = true;
    style.bold = bg != kLightGray;
    style.underline = fg == kRed || fg == kMagenta;
  } else {
    style.bold = fg > kDarkGray;
  }
  return style;
}
std::vector<std::string> NoticeLines(std::string_view text, int width, int height) {
  std::vector<std::string> lines;
  if (width <= 0 || height <= 0) return lines;
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t i = 0;
  while (i < text.size() && static_cast<int>(lines.size()) < height) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    if (word.empty()) break;
    // Width 5 turns "ab cdefgh" into "ab", "cdefg" and "h". A word is cut only at the start of a
    // line, and i moves just past the piece taken, so the rest is wrapped as a word of its own.
    if (line.empty() && word.size() > w) {
      lines.emplace_back(word.substr(0, w));
      i += w;
      continue;
    }
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      lines.push_back(line);
      line.clear();
      // i has not moved, so the same word is tried again on the empty line.
      continue;
    }
    if (!line.empty()) line += ' ';
    line += word;
    i = end;
  }
  if (!line.empty() && static_cast<int>(lines.size()) < height) lines.push_back(line);
  return lines;
}

std::string SmallTerminalNotice(int width, int height) {
  const std::string needed = std::to_string(kScreenWidth) + " x " + std::to_string(kFewestRows);
  const std::string present = std::to_string(width) + " x " + std::to_string(height);
  const std::string neededTight = std::to_string(kScreenWidth) + "x" + std::to_string(kFewestRows);
  const std::string presentTight = std::to_string(width) + "x" + std::to_string(height);
  const std::string wordings[] = {
      "Torvik needs a terminal of at least " + needed + "; this one is " + present +
          ". Press Alt-X to quit.",
      "Torvik needs " + needed + ", this is " + present + ". Alt-X quits.",
      "Needs " + neededTight + ", has " + presentTight + ". Alt-X quits.",
  };
  for (const std::string& text : wordings) {
    // Whole: no word cut, no line dropped.
    std::string joined;
    for (const auto& line : NoticeLines(text, width, height))
      joined += (joined.empty() ? "" : " ") + line;
    // A cut word gains a space and a dropped line loses text, so either makes the strings differ.
    // This needs wordings with single spaces between words and none at the ends. The longest must
    // come first, as the first that fits is returned.
    if (joined == text) return text;
  }
  return wordings[std::size(wordings) - 1];
}

}  // namespace tui::ncurses_detail
