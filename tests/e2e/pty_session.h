#pragma once
// Runs the real binary in a pseudo-terminal of the test's own, for what a
// tmux pane hides: the very bytes the program writes, and a terminal that
// goes away without sending a hangup signal. Every wait is bounded; the
// child is killed and reaped however the test ends.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::e2e {

class PtySession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    // NAME=value pairs set in the child's environment, over the test's own.
    std::vector<std::string> environment = {};
    // Without one the program is in a session of its own whose terminal is
    // not its controlling terminal: closing the pty sends it no SIGHUP.
    bool controllingTerminal = true;
    // Run as the unprivileged user 65534 when the test runs as root, so
    // that file modes apply; the child exits with kCannotDropRoot if it
    // cannot.
    bool dropRoot = false;
  };
  static constexpr int kCannotDropRoot = 77;
  // The exit status of a child whose execv failed (the program cannot be
  // reached or run), as a shell reports it.
  static constexpr int kCannotExecute = 127;

  PtySession(const std::vector<std::string>& argv, const Options& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool Started() const { return pid_ > 0; }
  // The program's process id, for signals and /proc.
  pid_t Pid() const { return pid_; }

  // Reads what the program writes until `text` is among it or the time
  // runs out.
  bool WaitForOutput(std::string_view text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(15));

  // Everything the program has written so far.
  const std::string& Output() const { return output_; }

  void Type(std::string_view bytes) const;

  // Closes the test's end of the pty: the program's terminal is gone.
  void Close();

  // Reads on until the program ends, and returns its exit code (nothing
  // when it did not end in time, or ended by a signal).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));

 private:
  // Reads what is there, waiting at most waitMs; false once the program's
  // side is closed.
  bool ReadSome(int waitMs);

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
  std::string output_;
};

}  // namespace torvik::e2e
