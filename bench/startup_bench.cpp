// Start-up and output benchmark of the real binary on a pseudo-terminal of
// 80 x 25 (TERM=xterm-256color, a UTF-8 locale), side by side with a bare
// ncurses program and cfdisk on the same images:
//   - the first screen: its bytes (everything written until the program
//     waits for a key) and its write(2) calls (counted by strace);
//   - start-up: from the spawn to the last byte of the first screen, the
//     median of alternating runs, and the CPU time spent by then; peak
//     resident memory at that point;
//   - the bytes of one move in every list of the tool, and of one line
//     scrolled in the Overview.
// It prints figures and the targets' ratios; it asserts nothing.
//
// The demo disk also runs as a qcow2 image: the difference is the start of
// qemu-nbd and the NBD handshake.
//
//   torvik_startup_bench TORVIK BARE_NCURSES DEMO_IMAGE INSTALLED_IMAGE QCOW2_IMAGE [RUNS]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "disk/disk_content.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median time of the libblkid probe of what the disk holds, which
// start-up does not do (Install, Overview and the listings do).
double ProbeMilliseconds(const std::string& image, int runs) {
  const torvik::MbrSector sector1{};
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    (void)torvik::ProbeDiskContent(image, sector1);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The program under a pty of its own.
struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  Clock::time_point started;
};

std::optional<PtyChild> Spawn(const std::vector<std::string>& argv,
                              const std::string& term = "xterm-256color") {
  PtyChild child;
  child.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0)
    return std::nullopt;
  const std::string slave = ptsname(child.master);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  child.started = Clock::now();
  child.pid = fork();
  if (child.pid < 0) return std::nullopt;
  if (child.pid == 0) {
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(126);
    ioctl(fd, TIOCSCTTY, 0);
    ioctl(fd, TIOCSWINSZ, &size);
    for (int target : {0, 1, 2}) dup2(fd, target);
    if (fd > 2) close(fd);
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(args[0], args.data());
    _exit(127);
  }
  return child;
}

// Reads what arrives until nothing has come for `quietMs`; the bytes.
std::string ReadUntilQuiet(const PtyChild& child, int quietMs) {
  std::string out;
  const auto limit = Clock::now() + std::chrono::seconds(10);
  char buffer[65536];
  while (Clock::now() < limit) {
    pollfd p{child.master, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) break;
    const ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// Reads until `bytes` have come; the time since the spawn, in ms.
std::optional<double> TimeToBytes(const PtyChild& child, std::size_t bytes) {
  std::size_t got = 0;
  char buffer[65536];
  while (got < bytes) {
    pollfd p{child.master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return std::nullopt;
    const ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - child.started).count();
}

struct Usage {
  long peakKiB = 0;
  double cpuMs = 0;  // user and system time: steadier than the clock on a busy machine
};

// Ends the child; what it used.
Usage Finish(PtyChild& child) {
  kill(child.pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(child.pid, &status, 0, &usage);
  close(child.master);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return {usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

struct Program {
  std::string name;
  std::vector<std::string> argv;
  // tmux's terminal cannot erase in a colour: a clear there is no longer
  // one short sequence.
  std::string term = "xterm-256color";
  std::size_t firstScreenBytes = 0;
  int firstScreenWrites = 0;
  // filled by the runs
  std::vector<double> times = {};
  std::vector<double> cpu = {};
  std::vector<long> peaks = {};
};

// Bytes of the first screen; its writes from an strace run of the same.
bool Calibrate(Program& program) {
  auto child = Spawn(program.argv, program.term);
  if (!child) return false;
  program.firstScreenBytes = ReadUntilQuiet(*child, 300).size();
  Finish(*child);

  const std::string log =
      std::filesystem::temp_directory_path() / ("torvik-bench-" + std::to_string(getpid()));
  std::vector<std::string> traced = {"/usr/bin/strace",    "-f", "-qq", "-e",
                                     "trace=write,writev", "-o", log};
  traced.insert(traced.end(), program.argv.begin(), program.argv.end());
  if (auto tracedChild = Spawn(traced, program.term)) {
    ReadUntilQuiet(*tracedChild, 500);
    Finish(*tracedChild);
    std::ifstream in(log);
    const std::regex toTerminal(R"(\bwritev?\([012], )");
    for (std::string line; std::getline(in, line);) {
      if (std::regex_search(line, toTerminal)) ++program.firstScreenWrites;
    }
  }
  std::filesystem::remove(log);
  return program.firstScreenBytes > 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}
long MedianOf(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One list of the tool: the keys that lead to it, the keys that move in
// it (taken in turn), and how many moves.
struct ListCase {
  std::string name;
  std::string image;
  std::vector<std::string> leadIn;
  std::vector<std::string> move;
  int moves;
  double target;
};

std::optional<double> BytesPerMove(const std::string& torvik, const ListCase& c) {
  auto child = Spawn({torvik, c.image});
  if (!child) return std::nullopt;
  ReadUntilQuiet(*child, 300);
  for (const std::string& key : c.leadIn) {
    (void)!write(child->master, key.data(), key.size());
    ReadUntilQuiet(*child, 150);
  }
  std::size_t total = 0;
  for (int i = 0; i < c.moves; ++i) {
    const std::string& key = c.move[static_cast<std::size_t>(i) % c.move.size()];
    (void)!write(child->master, key.data(), key.size());
    total += ReadUntilQuiet(*child, 100).size();
  }
  Finish(*child);
  return static_cast<double>(total) / c.moves;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: %s TORVIK BARE_NCURSES DEMO_IMAGE INSTALLED_IMAGE QCOW2_IMAGE [RUNS]\n",
                 argv[0]);
    return 2;
  }
  const std::string torvik = argv[1];
  const std::string bare = argv[2];
  const std::string demo = argv[3];
  const std::string installed = argv[4];
  const std::string qcow2 = argv[5];
  const int runs = argc > 6 ? std::max(1, std::atoi(argv[6])) : 21;

  // A 1 GiB sparse disk with the demo's partitions.
  const std::string large = std::filesystem::temp_directory_path() /
                            ("torvik-bench-1g-" + std::to_string(getpid()) + ".img");
  std::filesystem::copy_file(demo, large, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(large, std::uint64_t{1} << 30);
  // Working copies: nothing here writes, but a benchmark leaves the build's images alone.
  const std::string small = std::filesystem::temp_directory_path() /
                            ("torvik-bench-20m-" + std::to_string(getpid()) + ".img");
  std::filesystem::copy_file(demo, small, std::filesystem::copy_options::overwrite_existing);

  const char* cfdisk = access("/usr/sbin/cfdisk", X_OK) == 0 ? "/usr/sbin/cfdisk" : nullptr;
  std::vector<Program> programs = {
      {"torvik, 20 MiB", {torvik, small}},
      {"torvik, 1 GiB", {torvik, large}},
      {"bare ncurses", {bare}},
  };
  if (cfdisk != nullptr) {
    programs.push_back({"cfdisk, 20 MiB", {cfdisk, small}});
    programs.push_back({"cfdisk, 1 GiB", {cfdisk, large}});
  } else {
    std::printf("cfdisk not found (Debian package fdisk): its rows are left out\n");
  }
  programs.push_back({"torvik, qcow2", {torvik, qcow2}});
  programs.push_back({"torvik, tmux", {torvik, small}, "tmux-256color"});
  programs.push_back({"bare, tmux", {bare}, "tmux-256color"});
  for (Program& p : programs) {
    if (!Calibrate(p)) {
      std::fprintf(stderr, "%s did not start\n", p.name.c_str());
      return 1;
    }
  }
  // Alternating runs, so that a slow moment of the machine hits all alike.
  for (int i = 0; i < runs; ++i) {
    for (Program& p : programs) {
      auto child = Spawn(p.argv, p.term);
      if (!child) return 1;
      const auto ms = TimeToBytes(*child, p.firstScreenBytes);
      const Usage used = Finish(*child);
      if (!ms) {
        std::fprintf(stderr, "%s: no complete first screen\n", p.name.c_str());
        return 1;
      }
      p.times.push_back(*ms);
      p.cpu.push_back(used.cpuMs);
      p.peaks.push_back(used.peakKiB);
    }
  }

  std::printf("first screen and start-up on an 80 x 25 pty, median of %d alternating runs\n\n",
              runs);
  std::printf("%-16s %8s %7s %12s %8s %10s\n", "program", "bytes", "writes", "start-up ms",
              "CPU ms", "peak KiB");
  for (const Program& p : programs) {
    std::printf("%-16s %8zu %7d %12.2f %8.2f %10ld\n", p.name.c_str(), p.firstScreenBytes,
                p.firstScreenWrites, Median(p.times), Median(p.cpu), MedianOf(p.peaks));
  }
  const double bareMs = Median(programs[2].times);
  std::printf(
      "\ntargets (the CPU time tells the same on a busy machine, where the clock does not)\n");
  std::printf(
      "start-up over bare ncurses:   20 MiB %+.2f ms, 1 GiB %+.2f ms (target at most +1 ms)\n",
      Median(programs[0].times) - bareMs, Median(programs[1].times) - bareMs);
  std::printf("CPU time over bare ncurses:   20 MiB %+.2f ms, 1 GiB %+.2f ms\n",
              Median(programs[0].cpu) - Median(programs[2].cpu),
              Median(programs[1].cpu) - Median(programs[2].cpu));
  if (cfdisk != nullptr) {
    std::printf(
        "start-up against cfdisk:      20 MiB %.2fx (target 0.75x), 1 GiB %.2fx (target 0.6x)\n",
        Median(programs[0].times) / Median(programs[3].times),
        Median(programs[1].times) / Median(programs[4].times));
    std::printf("peak memory against cfdisk:   20 MiB %.2fx, 1 GiB %.2fx (target at most 0.8x)\n",
                static_cast<double>(MedianOf(programs[0].peaks)) /
                    static_cast<double>(MedianOf(programs[3].peaks)),
                static_cast<double>(MedianOf(programs[1].peaks)) /
                    static_cast<double>(MedianOf(programs[4].peaks)));
  }

  const std::vector<std::string> down = {"\x1b[B"};
  const std::vector<std::string> downAndUp = {"\x1b[B", "\x1b[A"};
  const std::vector<ListCase> lists = {
      {"boot entries (main window)", installed, {}, down, 4, 100},
      {"partition slots (main window)", installed, {"\x1b[Z"}, down, 3, 100},
      {"partition slots, not installed", small, {}, down, 3, 100},
      {"install dialog, old table", small, {"\x1bi"}, down, 3, 100},
      // BIGDOS and HPFS/NTFS moved over, then the new table in focus.
      {"install dialog, new table", small, {"\x1bi", ">", "\x1b[B", ">", "\t"}, downAndUp, 4, 100},
      {"Overview, line scrolled", installed, {"\x1bo"}, down, 6, 160},
  };
  std::printf("\nbytes per move (target at most 100 in a list, 160 per Overview line)\n");
  for (const ListCase& c : lists) {
    const auto bytes = BytesPerMove(torvik, c);
    if (!bytes) return 1;
    std::printf("%-34s %7.1f  (%.2fx of the target)\n", c.name.c_str(), *bytes, *bytes / c.target);
  }
  std::printf("\nprobe of what the disk holds (libblkid, on demand): median %.2f ms\n",
              ProbeMilliseconds(demo, runs));
  std::filesystem::remove(large);
  std::filesystem::remove(small);
  return 0;
}
