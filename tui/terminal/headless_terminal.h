#pragma once
// A terminal for tests: no screen, a queue of input events and a list of
// steps. When the framework waits for input and the queue is empty, the
// next step runs (it may look at the screen, which is then up to date, and
// push more input); a step that pushes nothing counts as a timeout, so the
// framework redraws before the step after it. When both are used up,
// NextEvent gives Terminate, so a test cannot hang.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tui/terminal.h"

namespace tui {

struct ScreenPos {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPos&) const = default;
};

class HeadlessTerminal : public Terminal {
 public:
  void Present(const ScreenBuffer& screen, CursorState cursor) override;
  std::optional<Event> NextEvent(int timeoutMs) override;
  void Bell() override { ++bells_; }
  bool StopRequested() const override { return stopRequested_; }
  // As a stop request would: StopRequested becomes true, and NextEvent gives
  // Terminate from now on.
  void RequestStop() { stopRequested_ = true; }

  // Input.
  HeadlessTerminal& PushKey(Key key);
  HeadlessTerminal& PushChar(char c);
  HeadlessTerminal& PushCp437(std::uint8_t b);
  // UTF-8 text, each character as its CP437 key; characters that CP437 has
  // no byte for are dropped.
  HeadlessTerminal& PushText(std::string_view utf8);
  HeadlessTerminal& PushAlt(char c);
  HeadlessTerminal& PushClick(int x, int y);
  HeadlessTerminal& PushDoubleClick(int x, int y);
  HeadlessTerminal& PushMouse(int x, int y, MouseAction action, bool doubleClick = false);
  HeadlessTerminal& PushEvent(Event event);
  HeadlessTerminal& Then(std::function<void()> step);
  // Every pushed event was read and every step ran, so that a test can tell
  // a run that used its whole script from one that ended early.
  bool ScriptUsedUp() const { return events_.empty() && steps_.empty(); }

  // What the framework last showed.
  const ScreenBuffer& Screen() const { return screen_; }
  std::string RowText(int y) const;
  std::string TextAt(int x, int y, int length) const;
  std::uint8_t Attr(int x, int y) const { return screen_.At(x, y).attr; }
  std::optional<ScreenPos> Find(std::string_view utf8) const;
  CursorState Cursor() const { return cursor_; }
  int BellCount() const { return bells_; }
  int PresentCount() const { return presents_; }

 private:
  ScreenBuffer screen_;
  CursorState cursor_;
  std::deque<Event> events_;
  std::deque<std::function<void()>> steps_;
  int bells_ = 0;
  bool stopRequested_ = false;
  int presents_ = 0;
};

}  // namespace tui
