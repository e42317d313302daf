#pragma once
// The terminal driver for people: shows the 80 x 25 cell screen in a real
// terminal through ncursesw and turns its keys and mouse clicks into events.
// Only one may be open at a time, because it owns the process's signal
// handlers and the terminal's modes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/terminal/terminal.h"

namespace tui {

class NcursesTerminal : public Terminal {
 public:
  // Takes over the terminal on standard input and output. Nothing, with the
  // reason in `error`, when they are not a terminal, the terminal type is
  // unknown, or another NcursesTerminal is open; the terminal is then left
  // as it was.
  static std::unique_ptr<NcursesTerminal> Open(std::string& error);

  // Gives the terminal back as it was found: main screen, cursor shown,
  // mouse reports off, the original line modes.
  ~NcursesTerminal() override;

  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void Present(const ScreenBuffer& screen, CursorState cursor) override;

  // SIGINT, SIGTERM and SIGHUP do not end the process: they arrive here as
  // a Terminate event (and every later call returns Terminate too), so that
  // a disk transfer under way is never cut in half. A second such signal
  // while the first is still unanswered restores the terminal and exits
  // with 128 + the signal.
  std::optional<Event> NextEvent(int timeoutMs) override;

  void Bell() override;

  // The signal that asked the process to stop, or 0. A program that ends
  // because of it exits with 128 + this number, as a shell expects.
  int TerminatingSignal() const;

  struct State;  // the driver's inner workings, defined where ncurses is seen

 private:
  explicit NcursesTerminal(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Pieces of the driver that need no terminal, open for tests.
namespace ncurses_detail {

// The curses colour number (0-15) that shows PC colour `pc` (0-15).
int CursesColorOf(int pc);

// How a PC attribute looks on a terminal without colours: text on a light
// ground (dialogs, menus) in reverse video, a coloured highlight on it
// (buttons, focused items) also bold, bright text bold, dark gray text
// (disabled items) dim and never reverse.
struct MonoStyle {
  bool reverse = false;
  bool bold = false;
  bool dim = false;
  bool underline = false;  // red or magenta on a light ground: the hot letters of bars
  bool operator==(const MonoStyle&) const = default;
};
MonoStyle MonoStyleOf(std::uint8_t attr);

// What a typed character means. Control characters that are keys (Enter,
// Tab, Backspace, Esc) become those keys; other control characters are
// ignored; printable characters that code page 437 cannot show are
// refused, so that the user hears the bell.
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
std::optional<MouseEvent> DecodeX10Mouse(std::uint8_t button, std::uint8_t column, std::uint8_t row);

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

// The lines of the notice shown while the terminal is too small, wrapped at
// spaces to `width` columns (a word longer than that is cut) and at most
// `height` lines.
std::vector<std::string> NoticeLines(std::string_view text, int width, int height);

// The notice itself, for a terminal of width x height cells.
std::string SmallTerminalNotice(int width, int height);

}  // namespace ncurses_detail
}  // namespace tui
