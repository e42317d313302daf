/* The yardstick of the start-up benchmark: a bare ncurses program that
 * takes the terminal as a full-screen tool does, draws a frame and a line,
 * and waits for a key. */
#include <locale.h>
#include <ncurses.h>

int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  if (has_colors()) start_color();
  box(stdscr, 0, 0);
  mvaddstr(1, 2, "bare ncurses");
  refresh();
  getch();
  endwin();
  return 0;
}
