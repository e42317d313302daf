/*
 * Runs QEMU as a child process and drives it through its text monitor on a Unix socket. The
 * constructor forks, connects and reads up to the first prompt; after that Monitor sends a command
 * and reads to the next prompt, so no reply is left over when another command goes out. Memory is
 * read by having QEMU dump it to a file in the machine's folder and loading that file. WaitFor
 * builds on this, pairing the CPU's halt state with screen dumps. A value of -1 in pid_ or
 * monitor_ means nothing to reap or close, which lets Kill run from any state.
 */
#include "tests/boot/qemu_machine.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tui/cp437.h"

namespace torvik::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(40);
// A screen is settled when two reads in a row find the same cells and the
// CPU was halted between them: every program booted here waits in HLT (its
// own or the BIOS's keyboard wait), and no BIOS print routine halts
// mid-row. A program that waits without halting settles on a screen alike
// over kBusySpan instead.
constexpr auto kBusySpan = std::chrono::milliseconds(1000);
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kMonitorTimeout = std::chrono::seconds(10);
constexpr int kRows = 25;
constexpr int kColumns = 80;

}  // namespace

std::string TextScreen::Dump() const {
  std::ostringstream out;
  for (std::size_t row = 0; row < utf8.size(); ++row) {
    out << (row < 10 ? " " : "") << row << "|" << utf8[row] << "|\n";
  }
  return out.str();
}

// The first directory in PATH order that holds an executable of this name wins; an unset PATH
// counts as empty and finds nothing.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

QemuMachine::QemuMachine(const std::string& drive) {
  // Checked before the fork because a failed exec in the child would show up only as an exit with
  // an empty log.
  if (FindOnPath("qemu-system-i386").empty()) {
    throw std::runtime_error("qemu-system-i386 is not on PATH (scripts/deps.sh installs it)");
  }
  if (folder_.path.empty()) throw std::runtime_error("no temporary folder for QEMU");
  dir_ = folder_.path.string();
  const std::string socketPath = dir_ + "/monitor.sock";
  std::vector<std::string> args = {"qemu-system-i386",
                                   "-nodefaults",
                                   "-vga",
                                   "std",
                                   "-display",
                                   "none",
                                   "-M",
                                   "pc",
                                   "-m",
                                   "16",
                                   "-drive",
                                   drive,
                                   "-boot",
                                   "c",
                                   "-monitor",
                                   "unix:" + socketPath + ",server,nowait",
                                   "-no-reboot"};
  // These pointers lead into the strings of args, so args must stay unchanged until the exec.
  // execvp needs the closing null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = dir_ + "/qemu.log";
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // QEMU dies with the test, also when a time-out kills the test first.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal will come, so the child
    // compares parent ids and leaves by itself.
    if (getppid() != parent) _exit(127);
    // QEMU's output goes to the log so that the exception for an early exit can quote it.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(out);
    }
    execvp(argv[0], argv.data());
    // _exit skips exit handlers and the stdio buffers copied from the test process, which would
    // otherwise be flushed twice.
    _exit(127);
  }
  // The socket appears once QEMU listens; poll for it within a bound.
  const auto deadline = Clock::now() + kStartTimeout;
  while (Clock::now() < deadline) {
    // Each attempt takes a new socket, since the state of one whose connect failed is unspecified.
    monitor_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminator; the zeroed address supplies it, as the last byte is never written.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(monitor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    close(monitor_);
    monitor_ = -1;
    int status = 0;
    // A QEMU that refuses its arguments is noticed here instead of after the whole time-out. Once
    // reaped, its pid may be reused, so pid_ is cleared before anything could signal it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream in(log);
      throw std::runtime_error("qemu exited: " +
                               std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (monitor_ < 0) {
    Kill();
    throw std::runtime_error("qemu monitor did not come up");
  }
  try {
    // The greeting ends in a prompt too. Left unread, it would end the first command's read early,
    // and replies would lag one command behind.
    ReadUntilPrompt();
  } catch (...) {
    Kill();  // no destructor runs for a constructor that throws
    throw;
  }
}

// The folder goes after QEMU is gone (the member is destroyed after this).
QemuMachine::~QemuMachine() { Kill(); }

void QemuMachine::Kill() {
  if (monitor_ >= 0) {
    close(monitor_);
    monitor_ = -1;
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Waiting after the kill leaves no zombie and ensures QEMU is gone before its folder is
    // removed.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

// Collects input until a prompt appears anywhere in it, so a prompt split over two reads is still
// found. The deadline covers the whole reply, not a single read; the returned text includes the
// prompt.
std::string QemuMachine::ReadUntilPrompt() {
  std::string text;
  const auto deadline = Clock::now() + kMonitorTimeout;
  while (text.find("(qemu) ") == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) throw std::runtime_error("qemu monitor timed out");
    pollfd fd{monitor_, POLLIN, 0};
    // A time-out or an interrupted poll goes back to the deadline check, which decides whether to
    // give up.
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(monitor_, buffer, sizeof buffer);
    if (n <= 0) throw std::runtime_error("qemu monitor closed");
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

std::string QemuMachine::Monitor(const std::string& command) {
  if (monitor_ < 0) throw std::runtime_error("qemu is not running");
  const std::string line = command + "\n";
  if (write(monitor_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("qemu monitor write failed");
  }
  return ReadUntilPrompt();
}

TextScreen QemuMachine::Screen() {
  // pmemsave has finished writing when the monitor prompts again.
  const std::string file = dir_ + "/vga.bin";
  Monitor("pmemsave 0xb8000 " + std::to_string(kRows * kColumns * 2) + " \"" + file + "\"");
  std::ifstream in(file, std::ios::binary);
  const std::string cells((std::istreambuf_iterator<char>(in)), {});
  TextScreen screen;
  screen.cells = cells;
  for (int row = 0; row < kRows; ++row) {
    std::string bytes;
    for (int column = 0; column < kColumns; ++column) {
      // Each cell is a character byte followed by its attribute byte: row 1, column 2 is at (80 +
      // 2) * 2 = 164. Cells lacking in a short dump become spaces, so a row has 80 bytes in any
      // case.
      const std::size_t at = static_cast<std::size_t>((row * kColumns + column) * 2);
      bytes += at < cells.size() ? cells[at] : ' ';
    }
    screen.utf8.push_back(tui::Cp437ToUtf8(bytes));
    screen.cp437.push_back(std::move(bytes));
  }
  return screen;
}

bool QemuMachine::Halted() {
  // The register dump's flag line ends "... SMM=0 HLT=1" while the CPU waits.
  return Monitor("info registers").find("HLT=1") != std::string::npos;
}

// The deadline is tested after a read, so even a zero timeout reads once, and a match found in
// that last pass still counts.
TextScreen QemuMachine::WaitFor(const std::function<bool(const TextScreen&)>& ready, bool& matched,
                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::string previous;  // the cells of the read before
  Clock::time_point alikeSince;
  for (bool first = true;; first = false) {
    // Asked before the screen is read, so that the halt lies between the previous read and this
    // one.
    const bool halted = Halted();
    const auto readAt = Clock::now();
    TextScreen screen = Screen();
    const bool alike = !first && screen.cells == previous;
    // Marks the start of a run of equal screens. If a run starts at 200 ms and the CPU is never
    // seen halted, it settles at the first read from 1200 ms on.
    if (!alike) alikeSince = readAt;
    const bool settled = alike && (halted || readAt - alikeSince >= kBusySpan);
    // ready sees settled screens only. No monitor reply is pending here, so it may query the
    // machine itself, for example through Cursor.
    matched = settled && ready(screen);
    if (matched || readAt >= deadline) return screen;
    previous = std::move(screen.cells);
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::pair<int, int> QemuMachine::Cursor() {
  // 0040:0050 holds the column, then the row, of page 0.
  const std::string file = dir_ + "/cursor.bin";
  Monitor("pmemsave 0x450 2 \"" + file + "\"");
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 2) return {-1, -1};
  // Swapped to row first: bytes 38, 12 give {12, 38}. A dump of under two bytes gives {-1, -1},
  // which is no screen position.
  return {static_cast<std::uint8_t>(bytes[1]), static_cast<std::uint8_t>(bytes[0])};
}

void QemuMachine::SendKey(const std::string& key) { Monitor("sendkey " + key); }

void QemuMachine::Quit() {
  if (monitor_ < 0) return;
  const std::string line = "quit\n";
  // Written directly and not through Monitor, which would wait for a prompt that a quitting QEMU
  // does not send.
  if (write(monitor_, line.data(), line.size()) < 0) {
    Kill();
    return;
  }
  // QEMU closes the monitor and exits; wait for the process within a bound.
  const auto deadline = Clock::now() + kStartTimeout;
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // After a clean exit pid_ is -1 and this only closes the socket; a process that outlasted the
  // bound is killed.
  Kill();
}

}  // namespace torvik::test
