#include "tui/terminal/ncurses_restore.h"

#include <fcntl.h>
#include <ncurses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tui/terminal/terminfo_strings.h"

namespace tui::ncurses_detail {
namespace {

// Everything here is set up before `gArmed` becomes 1 and torn down after
// it went back to 0, so a handler never sees it half built.
volatile std::sig_atomic_t gArmed = 0;
volatile std::sig_atomic_t gStopSignal = 0;
volatile std::sig_atomic_t gMouseOn = 0;
volatile std::sig_atomic_t gResumed = 0;
int gTtyFd = STDOUT_FILENO;
int gWakeRead = -1;
int gWakeWrite = -1;
termios gShellModes{};
bool gHaveShellModes = false;

constexpr char kMouseOnBytes[] = "\033[?1000h\033[?1006h";
constexpr char kMouseOffBytes[] = "\033[?1006l\033[?1000l";

// The bytes that give the terminal back: mouse reports off, plain
// attributes, cursor shown, keypad in normal mode, main screen. Built from
// terminfo while the terminal opens, because a signal handler can do no
// more than write(2) them.
char gResetBytes[512];
std::size_t gResetLength = 0;
// Plain attributes alone, before the shell gets the terminal for Ctrl-Z.
char gPlainBytes[64];
std::size_t gPlainLength = 0;

constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
std::array<struct sigaction, NSIG> gPrevious{};
struct sigaction gCursesWinch {};
struct sigaction gCursesSuspend {};
bool gSuspendWrapped = false;

void WriteFromHandler(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(gTtyFd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal may be gone (SIGHUP): nothing more to do
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// At most once per open terminal, whichever way comes first.
void RestoreNow() {
  if (gArmed == 0) return;
  gArmed = 0;
  WriteFromHandler(gResetBytes, gResetLength);
  if (gHaveShellModes) tcsetattr(gTtyFd, TCSANOW, &gShellModes);
}

void WakeInputWait() {
  if (gWakeWrite < 0) return;
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(gWakeWrite, &byte, 1);  // a full pipe is awake anyway
  errno = savedErrno;
}

void OnStopSignal(int sig) {
  if (gStopSignal != 0) {
    // The first request has gone unanswered: the user insists.
    RestoreNow();
    _exit(128 + sig);
  }
  gStopSignal = sig;
  WakeInputWait();
}

void OnCrashSignal(int sig) {
  RestoreNow();
  // SA_RESETHAND has put back the default action; the signal is blocked
  // while this handler runs, so it takes effect (core dump included) as soon
  // as the handler returns.
  raise(sig);
}

bool IsFunction(const struct sigaction& a) {
  return (a.sa_flags & SA_SIGINFO) == 0 && a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN &&
         a.sa_handler != nullptr;
}

// ncurses learns of a new size from its own SIGWINCH handler; this one
// calls it and then wakes the input wait, so that a resize that comes just
// before poll() is not left waiting for the next key.
void OnWindowChange(int sig) {
  if (IsFunction(gCursesWinch)) gCursesWinch.sa_handler(sig);
  WakeInputWait();
}

// ncurses cannot switch the mouse reports off when it hands the terminal
// to the shell for Ctrl-Z; this handler does, around ncurses' own, which
// stops the process and returns on SIGCONT.
// The screen is drawn past ncurses, which cannot redraw it on its return:
// the input wait is woken to have it drawn anew.
void OnSuspend(int sig) {
  const int savedErrno = errno;
  if (gMouseOn != 0) WriteFromHandler(kMouseOffBytes, sizeof kMouseOffBytes - 1);
  WriteFromHandler(gPlainBytes, gPlainLength);
  gCursesSuspend.sa_handler(sig);
  if (gMouseOn != 0) WriteFromHandler(kMouseOnBytes, sizeof kMouseOnBytes - 1);
  gResumed = 1;
  WakeInputWait();
  errno = savedErrno;
}

void RestoreAtExit() { RestoreNow(); }

void AppendBytes(const char* bytes) {
  for (const char* p = bytes; *p != '\0' && gResetLength < sizeof gResetBytes; ++p) {
    gResetBytes[gResetLength++] = *p;
  }
}

void AppendCapability(const char* name) { AppendBytes(Capability(name).c_str()); }

void BuildResetBytes(bool mouse) {
  const std::string plain = Capability("sgr0");
  gPlainLength = std::min(plain.size(), sizeof gPlainBytes);
  std::memcpy(gPlainBytes, plain.data(), gPlainLength);
  gResetLength = 0;
  if (mouse) AppendBytes(kMouseOffBytes);
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
}

bool MakeWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  return true;
}

void InstallHandler(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, previous);
}

}  // namespace

void SaveShellModes(int ttyFd) {
  gTtyFd = ttyFd;
  gHaveShellModes = tcgetattr(ttyFd, &gShellModes) == 0;
}

bool ArmRestore(bool mouse) {
  if (!MakeWakePipe()) return false;
  BuildResetBytes(mouse);
  gStopSignal = 0;
  gMouseOn = 0;
  for (int sig : kStopSignals)
    InstallHandler(sig, OnStopSignal, 0, &gPrevious[static_cast<std::size_t>(sig)]);
  for (int sig : kCrashSignals) {
    InstallHandler(sig, OnCrashSignal, SA_RESETHAND, &gPrevious[static_cast<std::size_t>(sig)]);
  }
  InstallHandler(SIGWINCH, OnWindowChange, 0, &gCursesWinch);
  // Only where ncurses took Ctrl-Z in hand: an ignored SIGTSTP stays ignored.
  struct sigaction suspend {};
  sigaction(SIGTSTP, nullptr, &suspend);
  gSuspendWrapped = IsFunction(suspend);
  if (gSuspendWrapped) InstallHandler(SIGTSTP, OnSuspend, 0, &gCursesSuspend);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
  gArmed = 1;
  return true;
}

void DisarmRestore() {
  gArmed = 0;
  gMouseOn = 0;
  for (int sig : kStopSignals) sigaction(sig, &gPrevious[static_cast<std::size_t>(sig)], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &gPrevious[static_cast<std::size_t>(sig)], nullptr);
  sigaction(SIGWINCH, &gCursesWinch, nullptr);
  if (gSuspendWrapped) sigaction(SIGTSTP, &gCursesSuspend, nullptr);
  close(gWakeRead);
  close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
}

bool TakeResumed() {
  if (gResumed == 0) return false;
  gResumed = 0;
  return true;
}

bool RestoreArmed() { return gArmed != 0; }

void SwitchMouseReports(bool on) {
  // Order matters for a signal in between: reports are never left on
  // without the handler knowing it.
  if (on) {
    gMouseOn = 1;
    WriteFromHandler(kMouseOnBytes, sizeof kMouseOnBytes - 1);
  } else {
    WriteFromHandler(kMouseOffBytes, sizeof kMouseOffBytes - 1);
    gMouseOn = 0;
  }
}

int StopSignal() { return gStopSignal; }

void NoteHangUp() {
  if (gStopSignal == 0) gStopSignal = SIGHUP;
}

int WakeDescriptor() { return gWakeRead; }

void DrainWake() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace tui::ncurses_detail
