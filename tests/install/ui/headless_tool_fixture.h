#pragma once
// The real application, headless, over a small disk behind a fault-injecting
// device: what the install and deinstall dialog tests start from.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/manager_app.h"
#include "disk/fault_device.h"
#include "tests/app/track_fixture.h"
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

class HeadlessToolTest : public ::testing::Test {
 protected:
  void Start() { app = std::make_unique<ManagerApp>(terminal, faults, track, geometry); }
  // Runs the tool; true when it ended by its quit command, which the last
  // step pushes, so every step ran.
  bool Run() {
    app->Run();
    return !app->Terminating();
  }
  bool Shows(std::string_view text) const { return terminal.Find(text).has_value(); }
  std::vector<std::uint8_t> Image() { return {disk.Bytes().begin(), disk.Bytes().end()}; }

  MemoryDevice disk{kSmallDisk};
  FaultInjectingDevice faults{disk};
  tui::HeadlessTerminal terminal;
  TrackModel track;
  DiskGeometry geometry;
  std::unique_ptr<ManagerApp> app;
};

}  // namespace torvik::testing
