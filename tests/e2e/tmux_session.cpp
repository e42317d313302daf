/*
 * Runs programs as child processes and, through the tmux command line, keeps one of them in a
 * detached terminal whose screen can be read and typed at. The constructor sets the private socket
 * path and starts the server; after that each tmux action is a short-lived client run by
 * RunProcess against that socket. The session's state therefore lives in the tmux server and in
 * the exit-code file, and the waits poll these until a deadline.
 */
#include "tests/e2e/tmux_session.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace torvik::e2e {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(40);

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  ProcessResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or the read loop below would never see the end
  // of the output.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return result;
  }
  char buffer[4096];
  ssize_t n = 0;
  // Reading to the end comes before waitpid: a child that prints more than the pipe holds would
  // otherwise block in its write while this side waits for it to end.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, as does one that could not be started.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ShellQuote(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    // Single quotes know no escape in sh, so the quoted part is closed, an escaped quote added and
    // a new part opened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

TmuxSession::TmuxSession(const std::vector<std::string>& argv, int width, int height) {
  if (folder_.path.empty()) return;
  directory_ = folder_.path.string();
  // The server's socket lives in the session's folder, so it goes with it.
  socket_ = directory_ + "/tmux";
  exitFile_ = directory_ + "/exit-code";

  // The screen is read back as UTF-8, whatever locale the tests run in.
  std::string command = "TERM=xterm-256color LC_ALL=C.UTF-8";
  for (const auto& a : argv) command += " " + ShellQuote(a);
  // Written aside and then renamed, so that WaitForExit never finds the file empty or half
  // written.
  command += "; echo $? > " + ShellQuote(exitFile_ + ".tmp") + " && mv " +
             ShellQuote(exitFile_ + ".tmp") + " " + ShellQuote(exitFile_);
  const auto result =
      RunProcess({"tmux", "-S", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
                  std::to_string(width), "-y", std::to_string(height), "-s", "main", command});
  started_ = result.status == 0;
}

TmuxSession::~TmuxSession() {
  // The folder goes after the server is gone.
  if (!socket_.empty()) RunProcess({"tmux", "-S", socket_, "kill-server"});
}

std::vector<std::string> TmuxSession::Tmux(std::vector<std::string> args) const {
  args.insert(args.begin(), {"tmux", "-S", socket_});
  return args;
}

std::string TmuxSession::Capture() const {
  return RunProcess(Tmux({"capture-pane", "-p", "-t", "main"})).output;
}

bool TmuxSession::WaitFor(std::string_view text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The screen is looked at before the clock, so a timeout of zero still checks it once.
    if (Capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::WaitForGone(std::string_view text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (Capture().find(text) == std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), keys.begin(), keys.end());
  RunProcess(Tmux(args));
}

void TmuxSession::SendLiteral(std::string_view bytes) const {
  RunProcess(Tmux({"send-keys", "-t", "main", "-l", std::string(bytes)}));
}

void TmuxSession::Click(int x, int y) const {
  // SGR reports count cells from 1: a click at (3, 0) goes out as 4;1, first the press (M), then
  // the release (m).
  const std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  SendLiteral("\x1b[<0;" + at + "M");
  SendLiteral("\x1b[<0;" + at + "m");
}

void TmuxSession::Resize(int width, int height) const {
  RunProcess(Tmux(
      {"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)}));
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    std::ifstream in(exitFile_);
    int code = 0;
    // This fails as long as the file does not exist, which counts as a program still running.
    if (in >> code) return code;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace torvik::e2e
