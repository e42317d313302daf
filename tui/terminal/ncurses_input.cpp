/*
 * Decodes terminal input piece by piece into keys and left-button mouse events, giving an empty
 * result for what it does not recognise. A control sequence is gathered by
 * ControlSequenceBody::Add until it is Complete; DecodeControlSequence then takes its text and
 * chooses between the SGR mouse form and the key form. CSI and SS3 keys share one table of final
 * letters, so the checks that apply only to CSI stand in DecodeCsiKey. Only the sequence collector
 * and the double click detector keep state between calls.
 */
#include "tui/terminal/ncurses_input.h"

#include "tui/cp437.h"

namespace tui::ncurses_detail {

Typed DecodeTypedChar(char32_t c, bool alt) {
  Typed typed;
  const auto key = [&](Key k, std::uint8_t ch = 0) {
    typed.kind = TypedKind::Event;
    typed.event = Event::FromKey(k, ch, alt);
    return typed;
  };
  switch (c) {
    case U'\r':
    case U'\n': return key(Key::Enter);
    case U'\t': return key(Key::Tab);
    case 0x08:
    case 0x7F: return key(Key::Backspace);
    case 0x1B: return key(Key::Esc);
    default: break;
  }
  // typed still has its default kind here, Ignored, so the character passes without a bell.
  if (c < 0x20 || (c >= 0x80 && c < 0xA0))
    return typed;  // other control characters mean nothing here
  if (alt && c >= U'A' && c <= U'Z') c += U'a' - U'A';  // Alt-X with Caps Lock is still Alt-X
  const auto b = UnicodeToCp437(c);
  if (!b) {
    typed.kind = TypedKind::Refused;
    return typed;
  }
  return key(Key::Char, *b);
}

namespace {

std::optional<Key> KeyOfLetter(char32_t letter) {
  switch (letter) {
    case U'A': return Key::Up;
    case U'B': return Key::Down;
    case U'C': return Key::Right;
    case U'D': return Key::Left;
    case U'H': return Key::Home;
    case U'F': return Key::End;
    case U'Z': return Key::ShiftTab;
    case U'P': return Key::F1;
    case U'Q': return Key::F2;
    case U'R': return Key::F3;
    case U'S': return Key::F4;
    case U'M': return Key::Enter;  // keypad Enter
    default: return std::nullopt;
  }
}

// Home and End have two numbers each because terminals differ: the Linux console sends 1 and 4,
// rxvt 7 and 8. The function key numbers have gaps at 16 and 22.
std::optional<Key> KeyOfNumber(int n) {
  switch (n) {
    case 1:
    case 7: return Key::Home;
    case 2: return Key::Insert;
    case 3: return Key::Delete;
    case 4:
    case 8: return Key::End;
    case 5: return Key::PageUp;
    case 6: return Key::PageDown;
    case 11: return Key::F1;
    case 12: return Key::F2;
    case 13: return Key::F3;
    case 14: return Key::F4;
    case 15: return Key::F5;
    case 17: return Key::F6;
    case 18: return Key::F7;
    case 19: return Key::F8;
    case 20: return Key::F9;
    case 21: return Key::F10;
    case 23: return Key::F11;
    case 24: return Key::F12;
    default: return std::nullopt;
  }
}

}  // namespace

// "21~" gives first = 21 and so F10. "1;5C" gives first = 1, the 5 is checked to be a digit and
// dropped, and C gives Right.
std::optional<Key> DecodeCsiKey(std::string_view body) {
  if (body.empty()) return std::nullopt;
  const char final = body.back();
  const std::string_view params = body.substr(0, body.size() - 1);
  // First parameter, then at most one more (the modifiers), digits only.
  int first = 0;
  bool haveFirst = false;
  std::size_t i = 0;
  for (; i < params.size() && params[i] >= '0' && params[i] <= '9'; ++i) {
    // Tested before the multiplication, so first never exceeds 10009 and cannot overflow, however
    // many digits arrive.
    if (first > 1000) return std::nullopt;
    first = first * 10 + (params[i] - '0');
    haveFirst = true;
  }
  if (i < params.size()) {
    if (params[i] != ';' || i + 1 == params.size()) return std::nullopt;
    for (++i; i < params.size(); ++i) {
      if (params[i] < '0' || params[i] > '9') return std::nullopt;
    }
  }
  if (final == '~') return haveFirst ? KeyOfNumber(first) : std::nullopt;
  if (final == 'M') return std::nullopt;  // keypad Enter exists only as "ESC O M"
  // F1-F4 come this way only with modifiers ("1;2P").
  const bool functionKey = final == 'P' || final == 'Q' || final == 'R' || final == 'S';
  if (functionKey && !haveFirst) return std::nullopt;
  if (haveFirst && first != 1) return std::nullopt;  // in "1;5A" the 1 stands for no count
  return KeyOfLetter(static_cast<char32_t>(static_cast<unsigned char>(final)));
}

std::optional<Key> DecodeSs3Key(char32_t final) { return KeyOfLetter(final); }

std::optional<Key> DecodeModifiedKeyName(std::string_view name) {
  struct Base {
    std::string_view prefix;
    Key key;
  };
  static constexpr Base kBases[] = {
      {"kUP", Key::Up},      {"kDN", Key::Down},      {"kLFT", Key::Left},  {"kRIT", Key::Right},
      {"kHOM", Key::Home},   {"kEND", Key::End},      {"kIC", Key::Insert}, {"kDC", Key::Delete},
      {"kPRV", Key::PageUp}, {"kNXT", Key::PageDown},
  };
  for (const auto& base : kBases) {
    // The length must be exactly the prefix and one character, so a bare "kUP" does not match.
    // That character is xterm's modifier code, 1 plus Shift 1, Alt 2 and Ctrl 4: 2 to 8 covers
    // every combination, and the 5 of "kRIT5" is Ctrl.
    if (name.size() != base.prefix.size() + 1 || name.substr(0, base.prefix.size()) != base.prefix)
      continue;
    const char modifiers = name.back();
    if (modifiers >= '2' && modifiers <= '8') return base.key;
  }
  return std::nullopt;
}

// "0;11;6M" fills values with 0, 11 and 6 and becomes a press at cell (10, 5), as reports count
// from 1 and cells from 0.
std::optional<MouseEvent> DecodeSgrMouse(std::string_view report) {
  if (report.empty()) return std::nullopt;
  const char final = report.back();
  if (final != 'M' && final != 'm') return std::nullopt;
  int values[3] = {};
  int count = 0;
  bool digits = false;
  for (char c : report.substr(0, report.size() - 1)) {
    if (c >= '0' && c <= '9') {
      if (count >= 3 || values[count] > 100000) return std::nullopt;
      values[count] = values[count] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && digits && count < 2) {
      // Clearing digits makes the next field need a digit of its own, so "0;;6M" is refused.
      ++count;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (count != 2 || !digits || values[1] < 1 || values[2] < 1) return std::nullopt;
  const int button = values[0];
  constexpr int kModifiers = 4 | 8 | 16;                 // Shift, Alt, Ctrl
  // Ctrl with the left button is 16 and masks to 0, so it passes. A drag adds 32 and the wheel
  // starts at 64; those bits survive the mask.
  if ((button & ~kModifiers) != 0) return std::nullopt;  // another button, a drag or the wheel
  return MouseEvent{values[1] - 1, values[2] - 1,
                    final == 'M' ? MouseAction::Press : MouseAction::Release};
}

std::optional<MouseEvent> DecodeX10Mouse(std::uint8_t button, std::uint8_t column,
                                         std::uint8_t row) {
  // Coordinates count from 1 and are sent plus 32, so 33 is the first column or row and smaller
  // bytes would give a negative cell. One byte reaches no further than cell 222.
  if (button < 32 || column < 33 || row < 33) return std::nullopt;
  const int b = (button - 32) & ~(4 | 8 | 16);
  if (b != 0 && b != 3) return std::nullopt;  // 3: some button let go, taken as the left one
  return MouseEvent{column - 33, row - 33, b == 0 ? MouseAction::Press : MouseAction::Release};
}

bool DoubleClickDetector::Press(int x, int y, long long timeMs) {
  const bool second = armed_ && x == x_ && y == y_ && timeMs - timeMs_ <= kIntervalMs;
  // A completed pair disarms, so presses on one cell at 0, 300 and 500 ms give false, true, false.
  // The place and time are stored in every case, so a press that came too late or elsewhere is the
  // first of a new pair.
  armed_ = !second;
  x_ = x;
  y_ = y;
  timeMs_ = timeMs;
  return second;
}

ControlSequenceBody::Step ControlSequenceBody::Add(char32_t code) {
  body_ += static_cast<char>(code <= 0x7F ? code : U'?');
  // Tested before the length, so a final byte that is the 33rd unit still completes the sequence.
  // The '?' put in for a character beyond ASCII lies below 0x40 and ends nothing, but makes
  // DecodeCsiKey refuse the body. Nothing empties body_, so each sequence needs a fresh object.
  if (code >= 0x40 && code <= 0x7E) return Step::Complete;
  return body_.size() > kLongest ? Step::TooLong : Step::More;
}

ControlSequenceMeaning DecodeControlSequence(std::string_view body) {
  // A body starting with '<' is never tried as a key: if the mouse decoder refuses it, both
  // results are empty.
  if (!body.empty() && body.front() == '<') return {DecodeSgrMouse(body.substr(1)), std::nullopt};
  return {std::nullopt, DecodeCsiKey(body)};
}

std::optional<char32_t> EighthBitAltLetter(char32_t typed, bool localeHoldsIt) {
  if (typed < 0xE1 || typed > 0xFA || localeHoldsIt) return std::nullopt;
  // 0xF8 becomes 0x78, the letter x.
  return typed - 0x80;
}

}  // namespace tui::ncurses_detail
