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
    case U'\r': case U'\n': return key(Key::Enter);
    case U'\t': return key(Key::Tab);
    case 0x08: case 0x7F: return key(Key::Backspace);
    case 0x1B: return key(Key::Esc);
    default: break;
  }
  if (c < 0x20 || (c >= 0x80 && c < 0xA0)) return typed;  // other control characters mean nothing here
  if (alt && c >= U'A' && c <= U'Z') c += U'a' - U'A';     // Alt-X with Caps Lock is still Alt-X
  const auto b = UnicodeToCp437(c);
  if (!b) {
    typed.kind = TypedKind::Refused;
    return typed;
  }
  return key(Key::Char, *b);
}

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
      ++count;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (count != 2 || !digits || values[1] < 1 || values[2] < 1) return std::nullopt;
  const int button = values[0];
  constexpr int kModifiers = 4 | 8 | 16;  // Shift, Alt, Ctrl
  if ((button & ~kModifiers) != 0) return std::nullopt;  // another button, a drag or the wheel
  return MouseEvent{values[1] - 1, values[2] - 1, final == 'M' ? MouseAction::Press : MouseAction::Release};
}

std::optional<MouseEvent> DecodeX10Mouse(std::uint8_t button, std::uint8_t column, std::uint8_t row) {
  if (button < 32 || column < 33 || row < 33) return std::nullopt;
  const int b = (button - 32) & ~(4 | 8 | 16);
  if (b != 0 && b != 3) return std::nullopt;  // 3: some button let go, taken as the left one
  return MouseEvent{column - 33, row - 33, b == 0 ? MouseAction::Press : MouseAction::Release};
}

bool DoubleClickDetector::Press(int x, int y, long long timeMs) {
  const bool second = armed_ && x == x_ && y == y_ && timeMs - timeMs_ <= kIntervalMs;
  armed_ = !second;
  x_ = x;
  y_ = y;
  timeMs_ = timeMs;
  return second;
}

}  // namespace tui::ncurses_detail
