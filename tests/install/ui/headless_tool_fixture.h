#pragma once
// The end of a scripted run for the install and deinstall dialog tests; the
// harness itself is tests/headless_tool.h.

#include <gtest/gtest.h>

#include <functional>

#include "app/manager_app.h"
#include "tests/headless_tool.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

// For a tool built by hand on `screen`: a last step runs `lastCheck` (when
// given) and quits by Alt+X, then the tool runs. True when the whole script
// was used and the tool ended by that quit. New tests use a HeadlessTool.
inline bool QuitAfterSteps(tui::HeadlessTerminal& screen, ManagerApp& tool,
                           const std::function<void()>& lastCheck = {}) {
  screen.Then([&] {
    if (lastCheck) lastCheck();
    screen.PushAlt('x');
  });
  tool.Run();
  return screen.ScriptUsedUp() && !tool.Terminating();
}

}  // namespace torvik::testing
