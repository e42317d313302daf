/*
 * Starts a program on the slave side of a new pty and collects what it writes through the master
 * side. The constructor forks and executes it; a failure before or in the fork leaves pid_ at -1,
 * which Started() reports as false. Both waits go through ReadSome, which appends to output_, so
 * bytes read while waiting for the exit stay searchable later. exitStatus_ is filled when
 * WaitForExit reaps the child, and from then on the pid is not signalled or waited for again.
 */
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace torvik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait without limit".
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const Options& options) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* slaveName = ptsname(master_);
  if (slaveName == nullptr) return;
  const std::string slavePath = slaveName;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.width);
  size.ws_row = static_cast<unsigned short>(options.height);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    // The child must lead a new session before the open below: only a session leader without a
    // terminal can take the pty as its controlling one.
    setsid();
    const int slave =
        open(slavePath.c_str(), O_RDWR | (options.controllingTerminal ? 0 : O_NOCTTY));
    if (slave < 0) _exit(126);
    if (options.controllingTerminal) ioctl(slave, TIOCSCTTY, 0);
    ioctl(slave, TIOCSWINSZ, &size);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, fd);
    if (slave > STDERR_FILENO) close(slave);
    // Groups go first and the user last, since after setuid the process may no longer change its
    // groups.
    if (options.dropRoot && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(kCannotDropRoot);
    }
    setenv("TERM", "xterm-256color", 1);
    // putenv keeps the pointer instead of copying; the strings live in the child's copy of
    // `options` until execv.
    for (const auto& pair : options.environment) putenv(const_cast<char*>(pair.c_str()));
    execv(args[0], args.data());
    _exit(kCannotExecute);
  }
  pid_ = pid;
}

PtySession::~PtySession() {
  if (pid_ > 0 && !exitStatus_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  Close();
}

// True means "go on", even when the wait ran out or a signal interrupted it, so callers must check
// their own deadline.
bool PtySession::ReadSome(int waitMs) {
  if (master_ < 0) return false;
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, waitMs) <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // EIO: every descriptor of the program's side is closed. Nothing more
  // can come, and poll would report that at once from now on.
  return n < 0 && errno == EINTR;
}

// Searches all output since the start, so a text that appeared earlier matches at once.
bool PtySession::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    if (Clock::now() >= deadline || !ReadSome(MillisecondsLeft(deadline))) {
      return output_.find(text) != std::string::npos;
    }
  }
  return true;
}

void PtySession::Type(std::string_view bytes) const {
  while (master_ >= 0 && !bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::Close() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (pid_ > 0 && !exitStatus_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitStatus_ = status;
      // What the program wrote just before it ended may still wait in the
      // pty: take it, until the other side reports that it is closed.
      const auto drainDeadline = Clock::now() + std::chrono::seconds(2);
      // Bounded because a descendant that still holds the slave side could keep writing after the
      // program has ended.
      while (Clock::now() < drainDeadline && ReadSome(20)) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) break;
      }
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Output is drained meanwhile, so that a program blocked on a full pty
    // can go on to its end.
    if (!ReadSome(std::min(MillisecondsLeft(deadline), 20))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!exitStatus_ || !WIFEXITED(*exitStatus_)) return std::nullopt;
  return WEXITSTATUS(*exitStatus_);
}

}  // namespace torvik::e2e
