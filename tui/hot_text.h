#pragma once
// Texts of controls mark their hot key letter between tildes ("~E~dit").

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/event.h"

namespace tui {

// The text as shown, tildes removed.
std::string StripTildes(std::string_view text);

// Width of the text as shown.
int ShownLength(std::string_view text);

// The upper-case hot letter (the first character after the first tilde),
// or 0 when the text has none.
std::uint8_t HotLetter(std::string_view text);

std::uint8_t UpperAscii(std::uint8_t c);

// A plain or Alt-held character key whose letter is `hot` (any case).
bool IsHotKey(const KeyEvent& key, std::uint8_t hot, bool requireAlt);

}  // namespace tui
