/*
 * Reads the tilde markup of control texts and matches keys against the marked letter. HotLetter
 * and IsHotKey both go through UpperAscii, so the case of the text and of the key does not matter.
 */
#include "tui/hot_text.h"

namespace tui {

std::string StripTildes(std::string_view text) {
  std::string shown;
  for (char c : text)
    if (c != '~') shown.push_back(c);
  return shown;
}

int ShownLength(std::string_view text) { return static_cast<int>(StripTildes(text).size()); }

std::uint8_t HotLetter(std::string_view text) {
  auto tilde = text.find('~');
  // "a~" and "~~" both give 0, which IsHotKey refuses.
  if (tilde == std::string_view::npos || tilde + 1 >= text.size() || text[tilde + 1] == '~')
    return 0;
  return UpperAscii(static_cast<std::uint8_t>(text[tilde + 1]));
}

std::uint8_t UpperAscii(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

bool IsHotKey(const KeyEvent& key, std::uint8_t hot, bool requireAlt) {
  if (hot == 0 || key.key != Key::Char) return false;
  if (requireAlt && !key.alt) return false;
  return UpperAscii(key.ch) == hot;
}

}  // namespace tui
