#pragma once
// Code page 437: the character set of the PC text screen. Every text of the
// framework is a string of CP437 bytes; only the terminal driver and the
// readers of the headless screen see Unicode.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui {

// The glyph that byte b shows on a PC text screen (0x00 shows as a blank,
// 0x01..0x1F and 0x7F as their graphic symbols).
char32_t Cp437ToUnicode(std::uint8_t b);

// A printable ASCII character that stands for byte b on a terminal that can
// show nothing else: the letter without its accent, '-', '|', '=' and '+'
// for lines and corners, '#' for full blocks, a blank for half blocks (the
// shadows of buttons, which their colour still shows), 0x00 and 0xFF.
char Cp437ToAscii(std::uint8_t b);

// The CP437 byte that shows code point c, or nothing when CP437 has no such
// glyph. Control characters (below 0x20) are never produced: typed text
// must not carry them.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// A whole CP437 string as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text as CP437 bytes; nothing when the text is not valid UTF-8 or
// holds a character that CP437 cannot show.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

}  // namespace tui
