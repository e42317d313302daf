#pragma once
// The capability strings of the terminal that newterm() set up, as the
// frame writer uses them. Only valid while that terminal is open.

#include <string>

#include "tui/terminal/frame_writer.h"

namespace tui::ncurses_detail {

// A terminfo string capability without its padding marks ("$<5>"), which
// only curses' own output routine understands; empty when the terminal
// lacks it.
std::string WithoutPadding(const char* capability);
std::string Capability(const char* name);

// `colours` foregrounds (0, 8 or 16) and 8 backgrounds when there are any.
TerminalStrings TerminfoStrings(int colours);

}  // namespace tui::ncurses_detail
