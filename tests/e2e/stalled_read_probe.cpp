// A stand-in for deinstallation reading a saved boot sector whose read never
// returns (a stalled network or FUSE file): takes the terminal as the tool
// does, opens the FIFO named on its command line for reading and writing,
// so that it is itself the writer that never writes, and reads the sector
// from it. Exits with 128 + the signal when a stop request ended the read,
// as the tool does; 1 when the read ended otherwise, 2 when it could not
// start.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "install/saved_boot_sector.h"
#include "tui/terminal/ncurses_terminal.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string error;
  auto terminal = tui::NcursesTerminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "stalled_read_probe: %s\n", error.c_str());
    return 2;
  }
  const int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd < 0) return 2;
  tui::ScreenBuffer screen;
  const std::string note = "waiting for the saved sector";
  for (std::size_t i = 0; i < note.size(); ++i)
    screen.At(static_cast<int>(i), 0) = tui::Cell{static_cast<std::uint8_t>(note[i]), 0x07};
  terminal->Present(screen, {});
  const torvik::SavedBootSectorRead read =
      torvik::ReadSavedBootSectorFrom(fd, [&terminal] { return terminal->StopRequested(); });
  const int signal = terminal->TerminatingSignal();
  terminal.reset();
  ::close(fd);
  return read.stopped && signal != 0 ? 128 + signal : 1;
}
