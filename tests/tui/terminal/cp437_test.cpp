/*
 * Checks the conversions between CP437 bytes, Unicode and plain ASCII. Bytes from 0x20 up map to a
 * glyph and back without loss, while the lower bytes have glyphs to show but are not produced from
 * text. Conversion from UTF-8 gives no value at all when a part of the text is malformed or has no
 * CP437 byte; conversion for showing has an answer for the bytes below 0x20 too.
 */
#include "tui/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tui {
namespace {

std::string Hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

TEST(Cp437, EveryShownByteReadsBackAsItself) {
  // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and the loop would not
  // end.
  for (int b = 0x20; b <= 0xFF; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t glyph = Cp437ToUnicode(byte);
    const auto back = UnicodeToCp437(glyph);
    ASSERT_TRUE(back.has_value()) << Hex(byte);
    // Getting the same byte back also proves that no two bytes in this range share a glyph.
    EXPECT_EQ(*back, byte) << Hex(byte);
  }
}

TEST(Cp437, GlyphsOfTheScreenAsUtf8) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  // The zero byte is built with a count, since a literal "\0" would become an empty string; it
  // shows as a blank.
  const Case cases[] = {
      {"\xC9\xCD\xBB", "╔═╗"},
      {"\xBA \xBA", "║ ║"},
      {"\xC8\xCD\xBC", "╚═╝"},
      {"\xC7\xC4\xB6", "╟─╢"},
      {"\xB0\xB1\xB2\xDB", "░▒▓█"},
      {"\x84", "ä"},
      {"\xF0", "≡"},
      {"Save", "Save"},
      {"\x1A\x1B\x18\x19", "→←↑↓"},
      {std::string(1, '\0'), " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
  }
}

TEST(Cp437, TypedTextThatTheScreenCanShow) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  // The literals are cut before "fin" because "f" would be read as part of the hex escape. Empty
  // text is valid and gives an empty result, not a refusal.
  const Case cases[] = {
      {"BOOTSECT.ORG", "BOOTSECT.ORG"},
      {"Gr\xC3\xA4"
       "fin",
       "Gr\x84"
       "fin"},
      {"\xE2\x89\xA1", "\xF0"},
      {"\xE2\x95\x94", "\xC9"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto got = Utf8ToCp437(c.utf8);
    ASSERT_TRUE(got.has_value()) << c.utf8;
    EXPECT_EQ(*got, c.cp437) << c.utf8;
  }
}

TEST(Cp437, TextThatMustBeRefused) {
  struct Case {
    const char* what;
    std::string utf8;
  };
  // The right arrow is shown for byte 0x1A, yet typing it is refused, as it would put a control
  // byte into the text. The overlong pair C0 AF would decode to 0x2F, a slash, and F4 90 80 80 to
  // 0x110000, one past the last code point.
  const Case cases[] = {
      {"euro sign", "\xE2\x82\xAC"},
      {"emoji", "\xF0\x9F\x98\x80"},
      {"arrow typed is a control byte's glyph", "\xE2\x86\x92"},
      {"smiley typed is a control byte's glyph", "\xE2\x98\xBA"},
      {"tab", "a\tb"},
      {"newline", "a\nb"},
      {"escape", "\x1B"},
      {"lone continuation byte", "\x80"},
      {"truncated sequence", "\xC3"},
      {"truncated three-byte sequence", "\xE2\x95"},
      {"bad continuation", "\xC3\x28"},
      {"invalid lead byte", "\xFF"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong letter", "\xC1\x81"},
      {"overlong three bytes", "\xE0\x81\x81"},
      {"surrogate half", "\xED\xA0\x80"},
      {"beyond Unicode", "\xF4\x90\x80\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Utf8ToCp437(c.utf8).has_value()) << c.what;
  }
}

TEST(Cp437, ControlCodePointsAreNeverProduced) {
  for (char32_t c = 0; c < 0x20; ++c) {
    EXPECT_FALSE(UnicodeToCp437(c).has_value()) << static_cast<unsigned>(c);
  }
}

// What a terminal that shows nothing but ASCII gets: a printable character
// for every byte, the ASCII range itself unchanged, and stand-ins that
// keep letters, lines and corners recognisable.
TEST(Cp437, AsciiStandIns) {
  for (int b = 0; b <= 0xFF; ++b) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(b));
    // Where char is signed, a byte from 0x80 up would be negative and fail the lower bound.
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << Hex(static_cast<std::uint8_t>(b));
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, static_cast<char>(b)) << Hex(static_cast<std::uint8_t>(b));
    }
  }
  struct Case {
    std::uint8_t cp437;
    char ascii;
  };
  // Double and single lines stay apart where ASCII allows it ("=" and "-"), while both kinds of
  // upright become "|" and corners and crossings "+".
  const Case cases[] = {
      {0x00, ' '}, {0xFF, ' '}, {0x84, 'a'}, {0x8E, 'A'}, {0x9A, 'U'}, {0xE1, 's'}, {0xA5, 'N'},
      {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'}, {0xC9, '+'}, {0xBC, '+'},
      {0xCE, '+'}, {0xDB, '#'}, {0xDC, ' '}, {0xDF, ' '}, {0x10, '>'}, {0x11, '<'}, {0x18, '^'},
      {0x19, 'v'}, {0xF0, '='}, {0xF1, '+'}, {0xF8, 'o'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToAscii(c.cp437), c.ascii) << Hex(c.cp437);
}

}  // namespace
}  // namespace tui
