/*
 * Reads the current terminal's terminfo entry into a table of ready byte strings and small
 * functions, so that screens can be written without curses. Names are looked up once, stripped of
 * padding and copied; numbers are filled in later, when a function is called. A capability the
 * terminal lacks becomes an empty string or an empty function, which the user of the table must
 * test for. newterm() must have run first, since the lookups read the entry it loads.
 */
#include "tui/terminal/terminfo_strings.h"

#include <ncurses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace tui::ncurses_detail {
namespace {

bool Present(const char* value) {
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
  // neither may be read.
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// A parameterized capability as a function of its numbers; an empty
// function where the terminal lacks it.
std::function<std::string(int)> OneNumber(const char* name) {
  const std::string format = Capability(name);
  if (format.empty()) return {};
  return [format](int n) { return WithoutPadding(tiparm(format.c_str(), n)); };
}

}  // namespace

std::string WithoutPadding(const char* capability) {
  std::string bytes;
  if (!Present(capability)) return bytes;
  for (const char* p = capability; *p != '\0'; ++p) {
    // Drops delays such as "$<5>": "ab$<5>c" becomes "abc". A "$<" that is never closed stays as
    // it is.
    if (p[0] == '$' && p[1] == '<') {
      if (const char* close = std::strchr(p, '>')) {
        p = close;
        continue;
      }
    }
    bytes += *p;
  }
  return bytes;
}

std::string Capability(const char* name) {
  // tigetstr takes a writable name in older headers.
  return WithoutPadding(tigetstr(const_cast<char*>(name)));
}

TerminalStrings TerminfoStrings(int colours) {
  TerminalStrings t;
  const std::string address = Capability("cup");
  // Needs no test for empty: Open turns away a terminal without cup before it comes here.
  t.cursorAddress = [address](int row, int column) {
    return WithoutPadding(tiparm(address.c_str(), row, column));
  };
  t.columnAddress = OneNumber("hpa");
  t.rowAddress = OneNumber("vpa");
  t.cursorRight = OneNumber("cuf");
  t.cursorLeft = OneNumber("cub");
  t.eraseCharacters = OneNumber("ech");
  if (const std::string repeat = Capability("rep"); !repeat.empty()) {
    t.repeat = [repeat](char letter, int count) {
      return WithoutPadding(tiparm(repeat.c_str(), static_cast<int>(letter), count));
    };
  }
  t.carriageReturn = Capability("cr");
  t.cursorDown = Capability("cud1");
  t.cursorRightOne = Capability("cuf1");
  t.cursorLeftOne = Capability("cub1");
  t.clearToLineEnd = Capability("el");
  t.exitAttributes = Capability("sgr0");
  t.bold = Capability("bold");
  t.dim = Capability("dim");
  t.reverse = Capability("rev");
  t.underline = Capability("smul");
  t.enterLineDrawing = Capability("smacs");
  t.exitLineDrawing = Capability("rmacs");
  t.wrapOff = Capability("rmam");
  t.wrapOn = Capability("smam");
  const std::string setaf = Capability("setaf");
  const std::string setab = Capability("setab");
  for (int c = 0; c < colours && !setaf.empty(); ++c) {
    t.foreground[static_cast<std::size_t>(c)] = WithoutPadding(tiparm(setaf.c_str(), c));
  }
  // Eight backgrounds even with 16 foregrounds, as an attribute keeps three bits for the
  // background.
  for (int c = 0; c < 8 && colours > 0 && !setab.empty(); ++c) {
    t.background[static_cast<std::size_t>(c)] = WithoutPadding(tiparm(setab.c_str(), c));
  }
  t.autoMargins = tigetflag(const_cast<char*>("am")) > 0;
  t.lateWrap = tigetflag(const_cast<char*>("xenl")) > 0;
  t.eraseWithColour = tigetflag(const_cast<char*>("bce")) > 0;
  // A line feed for cud1 goes down in its column unless the terminal's
  // driver turns it into a new line.
  termios modes{};
  // Modes that cannot be read count as translating, so the column is then not relied on.
  const bool newLines = tcgetattr(STDOUT_FILENO, &modes) != 0 ||
                        ((modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0);
  t.downKeepsColumn = t.cursorDown != "\n" || !newLines;
  return t;
}

}  // namespace tui::ncurses_detail
