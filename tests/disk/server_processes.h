// The qemu-nbd processes a test's disk opening started, found by their
// parent, and the wait for one to end: no process may outlive its tool.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace torvik::testing {

struct ProcessStatus {
  bool exists = false;
  char state = '?';
  pid_t parent = 0;
  std::string name;
};

// From /proc/PID/stat: "pid (name) state ppid ...".
inline ProcessStatus StatusOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProcessStatus status;
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return status;
  status.exists = true;
  status.name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 1));
  rest >> status.state >> status.parent;
  return status;
}

// The whole command line, its words separated by blanks.
inline std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

// The live qemu-nbd processes whose parent is `parent` (any parent for 0)
// and whose command line holds `word`.
inline std::vector<pid_t> ServersOf(pid_t parent, const std::string& word = "") {
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    const ProcessStatus status = StatusOf(pid);
    if (status.exists && (parent == 0 || status.parent == parent) && status.name == "qemu-nbd" &&
        status.state != 'Z' && CommandLineOf(pid).find(word) != std::string::npos) {
      found.push_back(pid);
    }
  }
  return found;
}

// Polls until `pid` has ended (gone, or a zombie its parent has not
// reaped yet) or the time runs out.
inline bool WaitUntilEnded(pid_t pid,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const ProcessStatus status = StatusOf(pid);
    if (!status.exists || status.state == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace torvik::testing
