// Start-up benchmark: how long the tool takes from process start to its
// first complete screen on a disk image, and how much memory the process
// peaks at. Each run is a fresh process (this program re-executed with
// --child), so dynamic loading and first-touch costs are counted. The child
// shows its screen on the headless terminal, which costs no terminal I/O.
// On an image in a container format the time includes the start of
// qemu-nbd and the NBD handshake; the peak memory is the tool's alone.
//
//   torvik_startup_bench IMAGE [RUNS]

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/manager_app.h"
#include "disk/open_disk.h"
#include "tui/terminal/headless_terminal.h"

extern char** environ;

namespace {

// Writes one byte to `fd` at the first screen, then lets the tool end.
class FirstScreenTerminal : public tui::HeadlessTerminal {
 public:
  explicit FirstScreenTerminal(int fd) : fd_(fd) {}
  void Present(const tui::ScreenBuffer& screen, tui::CursorState cursor) override {
    tui::HeadlessTerminal::Present(screen, cursor);
    if (fd_ >= 0) {
      const char done = 1;
      (void)!write(fd_, &done, 1);
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

int Child(const char* image, int fd) {
  torvik::DiskOpening opened = torvik::OpenDisk(image, std::nullopt, torvik::DiskAccess::ReadWrite);
  if (!opened.device) {
    std::fprintf(stderr, "%s\n", opened.error.c_str());
    return 1;
  }
  FirstScreenTerminal terminal(fd);
  torvik::TrackModel track;
  torvik::DiskGeometry geometry;
  torvik::ManagerApp app(terminal, *opened.device, track, geometry);
  app.Run();  // the headless terminal has no input: the tool ends after its first screen
  return 0;
}

struct Sample {
  double milliseconds;
  long peakKiB;
};

bool RunOnce(const char* self, const char* image, Sample& sample) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string fd = std::to_string(fds[1]);
  std::vector<char*> argv = {const_cast<char*>(self), const_cast<char*>("--child"),
                             const_cast<char*>(image), const_cast<char*>(fd.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return false;
  close(fds[1]);
  char byte = 0;
  const bool got = read(fds[0], &byte, 1) == 1;
  const auto firstScreen = std::chrono::steady_clock::now();
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  sample.milliseconds = std::chrono::duration<double, std::milli>(firstScreen - start).count();
  sample.peakKiB = usage.ru_maxrss;
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return Child(argv[2], std::stoi(argv[3]));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s IMAGE [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 31;
  std::vector<Sample> samples;
  for (int i = 0; i < runs; ++i) {
    Sample s{};
    if (!RunOnce("/proc/self/exe", argv[1], s)) {
      std::fprintf(stderr, "run %d failed\n", i + 1);
      return 1;
    }
    samples.push_back(s);
  }
  std::vector<double> times;
  long peak = 0;
  for (const Sample& s : samples) {
    times.push_back(s.milliseconds);
    peak = std::max(peak, s.peakKiB);
  }
  std::sort(times.begin(), times.end());
  std::printf("image:                   %s\n", argv[1]);
  std::printf("runs:                    %d\n", runs);
  std::printf("start to first screen:   median %.2f ms (min %.2f, max %.2f)\n",
              times[times.size() / 2], times.front(), times.back());
  std::printf("peak resident memory:    %.2f MiB\n", static_cast<double>(peak) / 1024.0);
  return 0;
}
