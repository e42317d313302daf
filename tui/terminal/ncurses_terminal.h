#pragma once
// The terminal driver for people: shows the 80 x 25 cell screen in a real
// terminal through ncursesw and turns its keys and mouse clicks into events.
// Only one may be open at a time, because it owns the process's signal
// handlers and the terminal's modes.

#include <memory>
#include <optional>
#include <string>

#include "tui/terminal.h"

namespace tui {

class NcursesTerminal : public Terminal {
 public:
  struct Options {
    // Plain ASCII characters only, for a terminal that claims UTF-8 or a
    // line-drawing set it cannot show.
    bool ascii = false;
  };

  // Takes over the terminal on standard input and output, in the user's
  // locale: where that is not UTF-8, lines are drawn with the terminal's
  // line-drawing set and other glyphs the locale lacks by ASCII stand-ins.
  // Nothing, with the reason in `error`, when they are not a terminal, the
  // terminal type is unknown, or another NcursesTerminal is open; the
  // terminal is then left as it was.
  static std::unique_ptr<NcursesTerminal> Open(std::string& error, const Options& options);
  static std::unique_ptr<NcursesTerminal> Open(std::string& error) {
    return Open(error, Options{});
  }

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
  // with 128 + the signal. A terminal that goes away, with or without a
  // SIGHUP, counts as one.
  //
  // A terminal of 80 x 24 shows the screen without its bottom row, the
  // status line, whose keys still work. On a smaller one a notice stands in
  // for the screen and no event is delivered, but Alt-X there is a
  // Terminate too (with no signal: the user asked to quit).
  std::optional<Event> NextEvent(int timeoutMs) override;

  void Bell() override;
  bool StopRequested() const override { return TerminatingSignal() != 0; }

  // The signal that asked the process to stop, or 0. A program that ends
  // because of it exits with 128 + this number, as a shell expects.
  int TerminatingSignal() const;

  struct State;  // the driver's inner workings, defined where ncurses is seen

 private:
  explicit NcursesTerminal(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace tui
