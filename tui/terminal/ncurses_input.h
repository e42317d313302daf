#pragma once
// What the terminal driver reads, turned into events without ncurses: typed
// characters, xterm mouse reports and double clicks. Pure, so tested alone.

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tui/event.h"

namespace tui::ncurses_detail {

// What a typed character means. Control characters that are keys (Enter,
// Tab, Backspace, Esc) become those keys; other control characters are
// ignored; printable characters that code page 437 cannot show are
// refused, so that the user hears the bell. With Alt, a capital letter is
// taken as its small one: Alt-X with Caps Lock is still Alt-X.
enum class TypedKind { Event, Ignored, Refused };
struct Typed {
  TypedKind kind = TypedKind::Ignored;
  Event event{};
};
Typed DecodeTypedChar(char32_t c, bool alt);

// A mouse report of an xterm-style terminal, what follows "ESC [ <" in SGR
// mode ("0;11;6M": button, column, row from 1, M press / m release).
// Nothing unless it is a press or release of the left button; drags, wheel
// and other buttons are no concern of the framework. Shift, Alt and Ctrl
// held with the click do not change it.
std::optional<MouseEvent> DecodeSgrMouse(std::string_view report);

// The same in the old encoding, the three bytes after "ESC [ M", each the
// value plus 32; it cannot tell which button was let go.
std::optional<MouseEvent> DecodeX10Mouse(std::uint8_t button, std::uint8_t column,
                                         std::uint8_t row);

// The key of a control sequence that ncurses did not take as one, what
// follows "ESC [" ("A", "1;5C", "21~"): the forms of xterm, the Linux
// console and rxvt. Modifiers are dropped, so Ctrl-Right is Right.
std::optional<Key> DecodeCsiKey(std::string_view body);

// The key of "ESC O x" (cursor and keypad keys in application mode, F1-F4).
std::optional<Key> DecodeSs3Key(char32_t final);

// The key of a terminfo extended key name as ncurses reports it for keys
// held with Shift, Alt or Ctrl ("kRIT5" is Ctrl-Right): the key itself,
// without its modifiers.
std::optional<Key> DecodeModifiedKeyName(std::string_view name);

// The bytes after "ESC [" collected up to the final byte ('@'..'~'), as
// the driver reads them one by one. A sequence longer than any terminal
// sends is given up, so that its bytes are dropped and never typed.
class ControlSequenceBody {
 public:
  static constexpr std::size_t kLongest = 32;
  enum class Step { More, Complete, TooLong };
  // One unit of input; a character beyond ASCII stands as '?'.
  Step Add(char32_t code);
  std::string_view Text() const { return body_; }

 private:
  std::string body_;
};

// What a whole control sequence after "ESC [" means: an SGR mouse report
// ("<0;11;6M"), a key, or nothing the framework hears.
struct ControlSequenceMeaning {
  std::optional<MouseEvent> mouse;
  std::optional<Key> key;
};
ControlSequenceMeaning DecodeControlSequence(std::string_view body);

// A character that a terminal sent with the eighth bit set for Alt: in a
// locale of single bytes that has no character at 0xE1..0xFA (in Latin-1
// these are letters, and stay so), Alt and the letter 0x61..0x7A.
std::optional<char32_t> EighthBitAltLetter(char32_t typed, bool localeHoldsIt);

// Tells the second press of a double click: a press on the same cell as
// the press before it, soon enough after it. A third press starts anew, and
// a key in between breaks the pair.
class DoubleClickDetector {
 public:
  static constexpr long long kIntervalMs = 450;

  // True when this press completes a double click.
  bool Press(int x, int y, long long timeMs);
  void Reset() { armed_ = false; }

 private:
  bool armed_ = false;
  int x_ = 0;
  int y_ = 0;
  long long timeMs_ = 0;
};

}  // namespace tui::ncurses_detail
