// A tiny program for the end-to-end test of the terminal driver: a double
// frame with a title, a row of sample glyphs, and a numbered log of every
// event it receives, so that a test can see the driver from outside.
//   q, Alt-X   end with exit code 0
//   c          show / hide the cursor at column 5, row 23
//   s          crash (SIGSEGV), to show that the terminal is restored
//   b          stay busy for good, reading no more events, as a program
//              stuck in a long operation would
// A stop request ends it with 128 + the signal, as a shell expects.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

#include "tui/terminal/ncurses_terminal.h"

namespace {

using tui::Cell;
using tui::Event;
using tui::EventKind;
using tui::Key;
using tui::ScreenBuffer;

constexpr int kLogTop = 4;
constexpr int kLogRows = 18;

const char* KeyName(Key k) {
  static const char* const kNames[] = {
      "None", "Char", "Enter", "Esc", "Tab",  "ShiftTab", "Backspace", "Delete", "Insert", "Home",
      "End",  "Left", "Right", "Up",  "Down", "PageUp",   "PageDown",  "F1",     "F2",     "F3",
      "F4",   "F5",   "F6",    "F7",  "F8",   "F9",       "F10",       "F11",    "F12"};
  return kNames[static_cast<int>(k)];
}

std::string Describe(const Event& e) {
  if (e.kind == EventKind::Mouse) {
    const char* action = e.mouse.action == tui::MouseAction::Press     ? "Press"
                         : e.mouse.action == tui::MouseAction::Release ? "Release"
                                                                       : "Move";
    return std::string("Mouse ") + action + " " + std::to_string(e.mouse.x) + "," +
           std::to_string(e.mouse.y) + (e.mouse.doubleClick ? " double" : "");
  }
  std::string text = std::string("Key ") + KeyName(e.key.key);
  if (e.key.key == Key::Char) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", e.key.ch);
    text += e.key.ch >= 0x20 && e.key.ch < 0x7F
                ? std::string(" '") + static_cast<char>(e.key.ch) + "'"
                : std::string(" ") + hex;
  }
  if (e.key.alt) text += " alt";
  return text;
}

void Put(ScreenBuffer& screen, int x, int y, const std::string& cp437, std::uint8_t attr) {
  for (char c : cp437) {
    if (!ScreenBuffer::Contains(x, y)) return;
    screen.At(x++, y) = Cell{static_cast<std::uint8_t>(c), attr};
  }
}

ScreenBuffer Draw(const std::deque<std::string>& log, const std::string& note) {
  ScreenBuffer screen;
  const auto frame = tui::MakeAttr(tui::kYellow, tui::kBlue);
  const auto text = tui::MakeAttr(tui::kWhite, tui::kBlue);
  for (int y = 0; y < tui::kScreenHeight; ++y) {
    for (int x = 0; x < tui::kScreenWidth; ++x) screen.At(x, y) = Cell{' ', text};
  }
  const int right = tui::kScreenWidth - 1;
  const int bottom = tui::kScreenHeight - 1;
  for (int x = 1; x < right; ++x) screen.At(x, 0) = screen.At(x, bottom) = Cell{0xCD, frame};
  for (int y = 1; y < bottom; ++y) screen.At(0, y) = screen.At(right, y) = Cell{0xBA, frame};
  screen.At(0, 0) = Cell{0xC9, frame};
  screen.At(right, 0) = Cell{0xBB, frame};
  screen.At(0, bottom) = Cell{0xC8, frame};
  screen.At(right, bottom) = Cell{0xBC, frame};
  Put(screen, 32, 0, " Terminal probe ", frame);
  Put(screen, 2, 1, "pid " + std::to_string(getpid()), text);
  Put(screen, 2, 2, "Glyphs: \x84 \xF0 \xB0\xB1\xB2 \xC7\xC4\xB6", text);
  Put(screen, 2, 3, note, text);
  int y = kLogTop;
  for (const auto& line : log) Put(screen, 2, y++, line, text);
  return screen;
}

}  // namespace

int main() {
  std::string error;
  auto terminal = tui::NcursesTerminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.c_str());
    return 2;
  }
  // Only one driver may own the terminal.
  std::string secondError;
  const bool secondRefused = tui::NcursesTerminal::Open(secondError) == nullptr;
  const std::string second =
      secondRefused ? "second open refused: " + secondError : "second open accepted";
  tui::Terminal& term = *terminal;
  std::deque<std::string> log;
  int serial = 0;
  tui::CursorState cursor{5, 23, false};
  while (true) {
    term.Present(Draw(log, second), cursor);
    const auto event = term.NextEvent(-1);
    if (!event) continue;
    if (event->kind == EventKind::Terminate) {
      const int sig = terminal->TerminatingSignal();
      terminal.reset();
      return sig != 0 ? 128 + sig : 0;
    }
    log.push_back(std::to_string(++serial) + ": " + Describe(*event));
    if (log.size() > kLogRows) log.pop_front();
    if (event->kind != EventKind::Key || event->key.key != Key::Char) continue;
    const bool alt = event->key.alt;
    const auto ch = event->key.ch;
    if ((!alt && ch == 'q') || (alt && ch == 'x')) return 0;
    if (!alt && ch == 'c') cursor.visible = !cursor.visible;
    if (!alt && ch == 's') std::raise(SIGSEGV);
    if (!alt && ch == 'b') {
      log.push_back("busy");
      term.Present(Draw(log, second), cursor);
      while (true) {
        pause();  // returns after each signal that was caught
        if (terminal->TerminatingSignal() != 0 && log.back() == "busy") {
          log.push_back("stop requested, still busy");
          term.Present(Draw(log, second), cursor);
        }
      }
    }
  }
}
