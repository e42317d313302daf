#include "tui/terminal/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tui {
namespace {

// Opens the terminal in a child whose standard input and output are
// /dev/null and returns what the child reported through a pipe.
std::string OpenWithoutTerminal() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    std::string error;
    const auto terminal = NcursesTerminal::Open(error);
    const std::string report = terminal ? std::string("opened") : "refused: " + error;
    [[maybe_unused]] const auto n = write(pipeFds[1], report.data(), report.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string report;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    report.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + report;
  return report;
}

TEST(NcursesTerminalOpen, RefusesWhenNotATerminal) {
  EXPECT_EQ(OpenWithoutTerminal(), "refused: standard input and output must be a terminal");
}

}  // namespace
}  // namespace tui
