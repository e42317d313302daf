// A stop request ends a read of the saved boot sector that never returns,
// with 128 + the signal, as everywhere else in the tool: each of SIGINT,
// SIGTERM and SIGHUP, sent once while the read is blocked.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "tests/e2e/pty_session.h"
#include "tests/temp_folder.h"

namespace torvik::e2e {
namespace {

// True once `pid` waits inside read(), as /proc tells; false when that does
// not happen within the time bound.
bool BlockedInRead(pid_t pid) {
  const std::string expected = std::to_string(SYS_read) + " ";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    if (std::getline(syscall, line) && line.rfind(expected, 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(StalledRead, EachStopRequestEndsItWith128PlusTheSignal) {
  if (!std::ifstream("/proc/self/syscall"))
    GTEST_SKIP() << "/proc/PID/syscall is not available here";
  const testing::TempFolder folder;
  const std::string fifo = (folder.path / "stalled").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    PtySession probe({STALLED_READ_PROBE, fifo}, {});
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitForOutput("waiting for the saved sector"));
    ASSERT_TRUE(BlockedInRead(probe.Pid())) << "the probe never reached its read";
    ASSERT_EQ(::kill(probe.Pid(), signal), 0);
    EXPECT_EQ(probe.WaitForExit(std::chrono::seconds(10)), 128 + signal)
        << "one request must do; a second would end the tool by force";
  }
}

}  // namespace
}  // namespace torvik::e2e
