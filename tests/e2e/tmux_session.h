#pragma once
// Drives a real program in a detached tmux session of its own (a private
// server socket), for end-to-end tests: keys in, the visible screen out.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/temp_folder.h"

namespace torvik::e2e {

// Runs argv (no shell) and returns its exit status and what it printed
// (standard output and standard error together).
struct ProcessResult {
  int status = -1;
  std::string output;
};
ProcessResult RunProcess(const std::vector<std::string>& argv);

// Quotes a word for sh.
std::string ShellQuote(std::string_view word);

class TmuxSession {
 public:
  // Starts `argv` in an 80 x 25 pane (or the given size), as an xterm in
  // the C.UTF-8 locale, whatever the environment of the test. Its exit code is
  // written to a file of the session, so that it can be read after the
  // program has ended.
  explicit TmuxSession(const std::vector<std::string>& argv, int width = 80, int height = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }

  // The pane's visible text, rows separated by newlines.
  std::string Capture() const;

  // Polls the pane until it shows `text` or the time runs out.
  bool WaitFor(std::string_view text,
               std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

  // Polls until the pane no longer shows `text`.
  bool WaitForGone(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

  // tmux key names ("M-x", "Tab", "Enter", "F10", "y").
  void SendKeys(const std::vector<std::string>& keys) const;

  // Bytes as typed, without tmux key-name lookup (escape sequences).
  void SendLiteral(std::string_view bytes) const;

  // A left-button click at a 0-based screen cell, as an xterm SGR mouse report.
  void Click(int x, int y) const;

  // Changes the size of the pane, as a user resizing the terminal does.
  void Resize(int width, int height) const;

  // Waits for the program to end and returns its exit code.
  std::optional<int> WaitForExit(
      std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

 private:
  std::vector<std::string> Tmux(std::vector<std::string> args) const;

  std::string socket_;
  testing::TempFolder folder_;
  std::string directory_;
  std::string exitFile_;
  bool started_ = false;
};

// Rows of a pane capture joined by single blanks, so that a text wrapped
// at the pane's width reads as one.
inline std::string Joined(const std::string& capture) {
  std::string text;
  for (char c : capture) {
    const char d = c == '\n' ? ' ' : c;
    if (d == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += d;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace torvik::e2e
