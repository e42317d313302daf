#pragma once
// The end of a scripted run for the install and deinstall dialog tests, which
// start from the application's own headless fixture (HeadlessAppTest).

#include <gtest/gtest.h>

#include <functional>

#include "app/manager_app.h"
#include "tests/app/headless_app_fixture.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

// Ends a scripted run of `tool`: a last step runs `lastCheck` (when given)
// and quits by Alt+X, then the tool runs. True when it ended by that quit
// after that step, so that every step was used.
inline bool QuitAfterSteps(tui::HeadlessTerminal& screen, ManagerApp& tool,
                           const std::function<void()>& lastCheck = {}) {
  bool lastStepRan = false;
  screen.Then([&] {
    if (lastCheck) lastCheck();
    lastStepRan = true;
    screen.PushAlt('x');
  });
  tool.Run();
  return lastStepRan && !tool.Terminating();
}

}  // namespace torvik::testing
