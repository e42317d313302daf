/*
 * Pins down how raw terminal input becomes mouse events, keys and typed characters, using literal
 * inputs only, so no terminal has to be opened. Mouse reports are decoded in two encodings, and
 * escape sequences by their body, final character or ncurses key name. One test joins two stages:
 * it collects a sequence unit by unit and then decodes the collected text. Double clicks are
 * judged separately, by a detector that remembers earlier presses and takes its time from the
 * caller.
 */
#include "tui/terminal/ncurses_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tui::ncurses_detail {
namespace {

// The report is the text after "ESC [ <": button, column and row, then M for a press or m for a
// release. Columns and rows count from 1 on the wire and from 0 in the result, so "0;11;6M" is a
// press at 10,5.
TEST(MouseReport, SgrEncoding) {
  struct Case {
    std::string report;
    // False means the decoder must return nothing; x, y and action are then not compared.
    bool event;
    int x;
    int y;
    MouseAction action;
  };
  // The button number is a set of bits: 4 is Shift and 16 is Ctrl, which still leave a left click,
  // while 32 marks motion and 64 the wheel, which must yield no event. A zero column or row is
  // refused because the wire counts from 1, and a column too large for a 32-bit int must be
  // refused rather than wrap to some valid cell.
  const Case cases[] = {
      {"0;11;6M", true, 10, 5, MouseAction::Press},
      {"0;11;6m", true, 10, 5, MouseAction::Release},
      {"0;1;1M", true, 0, 0, MouseAction::Press},
      {"0;300;40M", true, 299, 39, MouseAction::Press},  // the driver drops it: off the screen
      {"4;2;3M", true, 1, 2, MouseAction::Press},        // with Shift
      {"16;2;3m", true, 1, 2, MouseAction::Release},     // with Ctrl
      {"1;2;3M", false, 0, 0, {}},                       // middle button
      {"2;2;3M", false, 0, 0, {}},                       // right button
      {"32;2;3M", false, 0, 0, {}},                      // drag
      {"64;2;3M", false, 0, 0, {}},                      // wheel
      {"0;0;3M", false, 0, 0, {}},
      {"0;2;0M", false, 0, 0, {}},
      {"0;2M", false, 0, 0, {}},
      {"0;2;3;4M", false, 0, 0, {}},
      {";2;3M", false, 0, 0, {}},
      {"0;2;3", false, 0, 0, {}},
      {"0;2;3~", false, 0, 0, {}},
      {"0;2x;3M", false, 0, 0, {}},
      {"0;99999999999;3M", false, 0, 0, {}},
      {"", false, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const auto mouse = DecodeSgrMouse(c.report);
    // A mismatch ends the test here, so the checks below only dereference a result that exists.
    ASSERT_EQ(mouse.has_value(), c.event) << c.report;
    if (!mouse) continue;
    EXPECT_EQ(mouse->x, c.x) << c.report;
    EXPECT_EQ(mouse->y, c.y) << c.report;
    EXPECT_EQ(mouse->action, c.action) << c.report;
    // One report carries no time, so the decoder leaves this flag false; pairing presses is left
    // to DoubleClickDetector.
    EXPECT_FALSE(mouse->doubleClick) << c.report;
  }
}

// Each value travels as one byte with 32 added, and the cell also counts from 1: column 43 gives
// 43 - 32 - 1 = 10. Button 35 is 3 after the offset, a release that names no button. Column 32
// would be cell -1 and button 31 lies below the offset, so both are refused.
TEST(MouseReport, OldEncoding) {
  struct Case {
    std::uint8_t button, column, row;
    bool event;
    int x;
    int y;
    MouseAction action;
  };
  const Case cases[] = {
      {32, 33, 33, true, 0, 0, MouseAction::Press},
      {32, 43, 38, true, 10, 5, MouseAction::Press},
      {35, 43, 38, true, 10, 5, MouseAction::Release},
      {33, 43, 38, false, 0, 0, {}},  // middle button
      {96, 43, 38, false, 0, 0, {}},  // wheel
      {64, 43, 38, false, 0, 0, {}},  // drag
      {32, 32, 38, false, 0, 0, {}},
      {31, 43, 38, false, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const auto mouse = DecodeX10Mouse(c.button, c.column, c.row);
    // Converted to numbers because a uint8_t streamed directly would print as a character.
    const std::string input =
        std::to_string(c.button) + "," + std::to_string(c.column) + "," + std::to_string(c.row);
    ASSERT_EQ(mouse.has_value(), c.event) << input;
    if (!mouse) continue;
    EXPECT_EQ(mouse->x, c.x) << input;
    EXPECT_EQ(mouse->y, c.y) << input;
    EXPECT_EQ(mouse->action, c.action) << input;
  }
}

// The body is what follows "ESC [". Modifiers are dropped, so "1;5C" is plain Right, and dialects
// may share a key, as "1~" and "7~" do for Home. The function key numbers have gaps at 16 and 22,
// which must not shift onto a neighbour.
TEST(ControlSequence, KeysOfTheCommonDialects) {
  struct Case {
    std::string body;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {"A", Key::Up},          {"B", Key::Down},
      {"C", Key::Right},       {"D", Key::Left},
      {"H", Key::Home},        {"F", Key::End},
      {"Z", Key::ShiftTab},    {"1;5C", Key::Right},
      {"1;3A", Key::Up},       {"1~", Key::Home},
      {"7~", Key::Home},       {"4~", Key::End},
      {"8~", Key::End},        {"2~", Key::Insert},
      {"3~", Key::Delete},     {"3;5~", Key::Delete},
      {"5~", Key::PageUp},     {"6~", Key::PageDown},
      {"11~", Key::F1},        {"15~", Key::F5},
      {"17~", Key::F6},        {"21~", Key::F10},
      {"23~", Key::F11},       {"24~", Key::F12},
      {"1;2P", Key::F1},       {"1;5S", Key::F4},
      {"P", std::nullopt},     {"M", std::nullopt},
      {"16~", std::nullopt},   {"22~", std::nullopt},
      {"99~", std::nullopt},   {"~", std::nullopt},
      {"2A", std::nullopt},    {"1;A", std::nullopt},
      {"1;x5A", std::nullopt}, {"?25h", std::nullopt},
      {"", std::nullopt},      {"99999999~", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeCsiKey(c.body), c.key) << "ESC [ " << c.body;
}

TEST(ControlSequence, ReadToItsFinalByteOrGivenUp) {
  // Fed unit by unit as the driver reads them: the steps until the final
  // byte, and what the whole sequence means.
  struct Case {
    std::u32string units;
    // Expected from the last unit alone; every unit before it must have returned More.
    ControlSequenceBody::Step last;
    std::optional<Key> key;
    bool mouse;
  };
  // "99Z" is Complete without a meaning: a final byte ends the sequence even if no key matches, so
  // its bytes are not left over as typed text. The row of 33 digits fixes the limit: 32 units are
  // still taken and the 33rd gives TooLong.
  const Case cases[] = {
      {U"A", ControlSequenceBody::Step::Complete, Key::Up, false},
      {U"1;5C", ControlSequenceBody::Step::Complete, Key::Right, false},
      {U"21~", ControlSequenceBody::Step::Complete, Key::F10, false},
      {U"<0;11;6M", ControlSequenceBody::Step::Complete, std::nullopt, true},
      {U"<0;11;6m", ControlSequenceBody::Step::Complete, std::nullopt, true},
      {U"<2;11;6M", ControlSequenceBody::Step::Complete, std::nullopt, false},  // right button
      {U"99Z", ControlSequenceBody::Step::Complete, std::nullopt, false},       // unknown final
      {U"1;\u00e4", ControlSequenceBody::Step::More, std::nullopt, false},      // beyond ASCII: '?'
      {std::u32string(33, U'1'), ControlSequenceBody::Step::TooLong, std::nullopt, false},
  };
  for (const auto& c : cases) {
    // The body accumulates units, so each case needs its own.
    ControlSequenceBody body;
    ControlSequenceBody::Step step = ControlSequenceBody::Step::More;
    for (char32_t u : c.units) {
      // Checked before each Add, so a sequence that completes or overflows with units still to
      // come fails here.
      ASSERT_EQ(step, ControlSequenceBody::Step::More) << "ended early";
      step = body.Add(u);
    }
    EXPECT_EQ(step, c.last) << body.Text();
    // An unfinished or overlong body is not decoded, so the key and mouse columns of those rows
    // are not compared.
    if (step != ControlSequenceBody::Step::Complete) continue;
    const auto meaning = DecodeControlSequence(body.Text());
    EXPECT_EQ(meaning.key, c.key) << body.Text();
    EXPECT_EQ(meaning.mouse.has_value(), c.mouse) << body.Text();
  }
}

// Some terminals send Alt as the eighth bit: 0xF8 is 0x78, the letter x, plus 0x80. The flag says
// that the locale has a character at that code, and then the character wins. 0xE0 and 0xFB sit
// just outside a to z once the bit is removed.
TEST(TypedChar, EighthBitAltOnlyWhereTheLocaleHasNoCharacter) {
  EXPECT_EQ(EighthBitAltLetter(0xF8, false), std::optional<char32_t>(U'x'));  // Alt-X
  EXPECT_EQ(EighthBitAltLetter(0xE1, false), std::optional<char32_t>(U'a'));
  EXPECT_EQ(EighthBitAltLetter(0xFA, false), std::optional<char32_t>(U'z'));
  EXPECT_EQ(EighthBitAltLetter(0xF8, true), std::nullopt);  // a letter of Latin-1
  EXPECT_EQ(EighthBitAltLetter(0xE0, false), std::nullopt);
  EXPECT_EQ(EighthBitAltLetter(0xFB, false), std::nullopt);
  EXPECT_EQ(EighthBitAltLetter(U'x', false), std::nullopt);
}

// A name is a base plus exactly one modifier digit, and the digit does not change the resulting
// key. No digit, a second digit or the digit 9 means no key.
TEST(ControlSequence, ModifiedKeyNames) {
  struct Case {
    std::string name;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {"kRIT5", Key::Right},    {"kLFT3", Key::Left},   {"kUP2", Key::Up},
      {"kDN7", Key::Down},      {"kHOM5", Key::Home},   {"kEND3", Key::End},
      {"kDC5", Key::Delete},    {"kIC3", Key::Insert},  {"kPRV5", Key::PageUp},
      {"kNXT5", Key::PageDown}, {"kRIT", std::nullopt}, {"kRIT9", std::nullopt},
      {"kRIT55", std::nullopt}, {"kxIN", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeModifiedKeyName(c.name), c.key) << c.name;
}

// These finals follow "ESC O" and are read differently from those after "ESC [": a lone P is F1
// and M is Enter here, while both are no key there. Case matters, as U'a' is refused.
TEST(ControlSequence, ApplicationModeKeys) {
  struct Case {
    char32_t final;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {U'A', Key::Up},    {U'D', Key::Left},    {U'H', Key::Home},
      {U'F', Key::End},   {U'P', Key::F1},      {U'S', Key::F4},
      {U'M', Key::Enter}, {U'x', std::nullopt}, {U'a', std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeSs3Key(c.final), c.key) << "ESC O " << static_cast<char>(c.final);
  }
}

TEST(DoubleClick, SecondPressOnTheSameCellSoonAfter) {
  // The limit itself still counts as a double click. The fixed times below also need it to be at
  // least 100 and less than 1000.
  constexpr long long kLimit = DoubleClickDetector::kIntervalMs;
  struct Press {
    int x;
    int y;
    long long timeMs;
    bool doubleClick;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
  };
  // A completed pair is used up: after the double click at 1100, the press at 1200 counts as a
  // first one and only 1300 completes the next pair.
  const Case cases[] = {
      {"two quick presses", {{3, 4, 1000, false}, {3, 4, 1100, true}}},
      {"at the limit", {{3, 4, 1000, false}, {3, 4, 1000 + kLimit, true}}},
      {"too slow", {{3, 4, 1000, false}, {3, 4, 1001 + kLimit, false}}},
      {"too slow, then quick", {{3, 4, 1000, false}, {3, 4, 2000, false}, {3, 4, 2100, true}}},
      {"another column", {{3, 4, 1000, false}, {4, 4, 1100, false}}},
      {"another row", {{3, 4, 1000, false}, {3, 5, 1100, false}}},
      {"a third press starts anew",
       {{3, 4, 1000, false}, {3, 4, 1100, true}, {3, 4, 1200, false}, {3, 4, 1300, true}}},
      {"moved, then twice on the new cell",
       {{3, 4, 1000, false}, {9, 9, 1100, false}, {9, 9, 1200, true}}},
  };
  for (const auto& c : cases) {
    // Presses of one case share a detector because each result depends on the press before it.
    DoubleClickDetector detector;
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      const auto& p = c.presses[i];
      EXPECT_EQ(detector.Press(p.x, p.y, p.timeMs), p.doubleClick) << c.what << ", press " << i;
    }
  }
}

// Without Reset, the press at 10 would pair with the one at 0 on the same cell. Afterwards the
// press at 20 pairs with the one at 10.
TEST(DoubleClick, KeyInBetweenBreaksThePair) {
  DoubleClickDetector detector;
  EXPECT_FALSE(detector.Press(1, 1, 0));
  detector.Reset();
  EXPECT_FALSE(detector.Press(1, 1, 10));
  EXPECT_TRUE(detector.Press(1, 1, 20));
}

TEST(TypedChar, KeysAndCharacters) {
  struct Case {
    const char* what;
    char32_t c;
    bool alt;
    TypedKind kind;
    Key key;
    // The code page 437 byte for Key::Char, such as 0x84 for the umlaut, and 0 for other keys.
    std::uint8_t ch;
  };
  // Alt folds capitals to small letters, so shortcuts match with or without Shift, while plain
  // capitals stay as typed. Control codes without a key are Ignored; printable characters that
  // cannot be taken are Refused, including the arrow, although code page 437 draws one at 0x1A.
  const Case cases[] = {
      {"letter", U'a', false, TypedKind::Event, Key::Char, 'a'},
      {"space", U' ', false, TypedKind::Event, Key::Char, ' '},
      {"tilde", U'~', false, TypedKind::Event, Key::Char, '~'},
      {"umlaut", U'\u00E4', false, TypedKind::Event, Key::Char, 0x84},
      {"identical to", U'\u2261', false, TypedKind::Event, Key::Char, 0xF0},
      {"Alt letter", U'x', true, TypedKind::Event, Key::Char, 'x'},
      {"Alt capital letter is the letter", U'X', true, TypedKind::Event, Key::Char, 'x'},
      {"capital letter", U'X', false, TypedKind::Event, Key::Char, 'X'},
      {"return", U'\r', false, TypedKind::Event, Key::Enter, 0},
      {"line feed", U'\n', false, TypedKind::Event, Key::Enter, 0},
      {"tab", U'\t', false, TypedKind::Event, Key::Tab, 0},
      {"delete byte", 0x7F, false, TypedKind::Event, Key::Backspace, 0},
      {"Ctrl-H", 0x08, false, TypedKind::Event, Key::Backspace, 0},
      {"escape", 0x1B, false, TypedKind::Event, Key::Esc, 0},
      {"Ctrl-A", 0x01, false, TypedKind::Ignored, Key::None, 0},
      {"NUL", 0x00, false, TypedKind::Ignored, Key::None, 0},
      {"C1 control", 0x85, false, TypedKind::Ignored, Key::None, 0},
      {"euro", U'\u20AC', false, TypedKind::Refused, Key::None, 0},
      {"right arrow glyph", U'\u2192', false, TypedKind::Refused, Key::None, 0},
      {"emoji", U'\U0001F600', false, TypedKind::Refused, Key::None, 0},
  };
  for (const auto& c : cases) {
    const auto typed = DecodeTypedChar(c.c, c.alt);
    EXPECT_EQ(typed.kind, c.kind) << c.what;
    // Only an Event row has an event to compare.
    if (c.kind != TypedKind::Event) continue;
    EXPECT_EQ(typed.event.kind, EventKind::Key) << c.what;
    EXPECT_EQ(typed.event.key.key, c.key) << c.what;
    EXPECT_EQ(typed.event.key.ch, c.ch) << c.what;
    EXPECT_EQ(typed.event.key.alt, c.alt) << c.what;
  }
}

}  // namespace
}  // namespace tui::ncurses_detail
