#pragma once
// The boundary between the framework and whatever shows its screen: the
// ncursesw driver for people, the headless driver for tests.

#include <optional>

#include "tui/event.h"
#include "tui/screen.h"

namespace tui {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the whole screen and places the cursor. A driver may send only
  // the cells that changed since the last call.
  virtual void Present(const ScreenBuffer& screen, CursorState cursor) = 0;

  // The next key or mouse event; waits at most timeoutMs (negative: no
  // limit). Nothing when the time ran out. A driver returns an event of
  // kind Terminate when its input has ended or the process must stop.
  virtual std::optional<Event> NextEvent(int timeoutMs) = 0;

  // The terminal's audible bell.
  virtual void Bell() = 0;

  // The process has been asked to stop (a signal the driver catches): work
  // that waits on something outside, such as a read that never returns,
  // gives up when it sees this, and the next NextEvent gives Terminate.
  virtual bool StopRequested() const { return false; }
};

}  // namespace tui
