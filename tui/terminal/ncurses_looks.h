#pragma once
// How the terminal driver shows the PC screen's attributes, and the notice
// for a terminal that is too small. Pure, so tested alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tui::ncurses_detail {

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

// The fewest rows that show the screen: the bottom row holds only the status
// line, whose keys work unseen, so a terminal one row short (80 x 24, the
// default of many terminals and serial consoles) leaves it out.
inline constexpr int kFewestRows = 24;

// The lines of the notice shown while the terminal is too small, wrapped at
// spaces to `width` columns (a word longer than that is cut) and at most
// `height` lines.
std::vector<std::string> NoticeLines(std::string_view text, int width, int height);

// The notice itself, for a terminal of width x height cells: the size
// needed, the size there is, and how to quit, in the longest wording that
// fits whole (down to 10 x 5); where none fits, the shortest one.
std::string SmallTerminalNotice(int width, int height);

}  // namespace tui::ncurses_detail
