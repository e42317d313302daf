#pragma once
// The tool headless, for every test that drives the real application with
// keys and clicks: the application over a disk, its headless terminal, the
// script of input and steps on that terminal, and the disk's calls.
//
//   HeadlessTool tool;                          // its own small memory disk
//   WriteInstalledTrack(tool.disk, entries);    // the disk before start-up
//   tool.Start();                               // reads the track
//   tool.terminal.PushAlt('e');                 // input...
//   tool.terminal.Then([&] {                    // ...and steps, in order
//     EXPECT_TRUE(tool.Shows("Edit"));
//     tool.terminal.PushAlt('x');               // the last step quits
//   });
//   EXPECT_TRUE(tool.Run());
//
// Run fails the test unless the whole script was used, its last step
// included, and the tool then ended by its quit command: a tool that ends
// early (a quit posted too soon, a dialog that closes at once) leaves steps
// unrun, and their checks would otherwise pass unseen. A run that is meant
// to end by the input running out says so with RunToEndOfInput.
//
// Table cases build one HeadlessTool per case. Over a disk of the test's
// own (an image file, a device that fails or watches) pass that device.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/manager_app.h"
#include "tests/doubles/fault_device.h"
#include "tests/doubles/memory_device.h"
#include "tests/track_fixture.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

class HeadlessTool {
 public:
  // Over a memory disk of its own with that geometry (and that many
  // sectors, by default all the geometry addresses), seen through `faults`.
  explicit HeadlessTool(DiskGeometry reported = kSmallDisk,
                        std::optional<std::uint64_t> totalSectors = {})
      : disk(reported, totalSectors), device_(&faults) {}
  // Over a disk the test holds; `disk` and `faults` are then unused.
  explicit HeadlessTool(SectorDevice& other) : disk(kSmallDisk, 1), device_(&other) {}
  HeadlessTool(const HeadlessTool&) = delete;
  HeadlessTool& operator=(const HeadlessTool&) = delete;

  // Builds the application, which reads the first track at once.
  ManagerApp& Start(StartupOptions options = {}) {
    app = std::make_unique<ManagerApp>(terminal, *device_, track, geometry, options);
    return *app;
  }

  // Runs the tool through its script. True when every pushed event was read,
  // every step ran and the tool then ended by its quit command; otherwise
  // the test fails here, saying which.
  bool Run() { return RunAndCheck(false); }
  // The same for a run meant to end by the input running out.
  bool RunToEndOfInput() { return RunAndCheck(true); }

  bool Shows(std::string_view text) const { return terminal.Find(text).has_value(); }
  // The whole image of the memory disk.
  std::vector<std::uint8_t> Image() { return {disk.Bytes().begin(), disk.Bytes().end()}; }
  // The write attempts that reached the memory disk's door, in order.
  std::vector<TransferCall> Writes() const {
    std::vector<TransferCall> writes;
    for (const TransferCall& call : faults.Calls()) {
      if (call.op == TransferOp::Write) writes.push_back(call);
    }
    return writes;
  }

  MemoryDevice disk;
  // Passes everything until told otherwise, and records every call.
  FaultInjectingDevice faults{disk};
  tui::HeadlessTerminal terminal;
  TrackModel track;
  DiskGeometry geometry;
  std::unique_ptr<ManagerApp> app;

 private:
  bool RunAndCheck(bool toEndOfInput) {
    if (app == nullptr) {
      ADD_FAILURE() << "the tool was not started";
      return false;
    }
    app->Run();
    const bool usedUp = terminal.ScriptUsedUp();
    const bool endedRight = app->Terminating() == toEndOfInput;
    EXPECT_TRUE(usedUp) << "the tool ended before its script did: steps or input never used";
    EXPECT_TRUE(endedRight) << (toEndOfInput ? "the tool ended by a quit, not by the end of input"
                                             : "the script ran out before the tool ended");
    return usedUp && endedRight;
  }

  SectorDevice* device_;
};

// Ends a script: a last step runs `lastCheck` (when given) and quits by
// Alt+X, then the tool runs, as Run checks it.
inline bool QuitAfterSteps(HeadlessTool& tool, const std::function<void()>& lastCheck = {}) {
  tool.terminal.Then([&tool, lastCheck] {
    if (lastCheck) lastCheck();
    tool.terminal.PushAlt('x');
  });
  return tool.Run();
}

// A fixture of one HeadlessTool, its parts under the short names the tests
// use; fixtures of a dialog's tests derive from it and add their helpers.
class HeadlessToolTest : public ::testing::Test {
 protected:
  explicit HeadlessToolTest(DiskGeometry reported = kSmallDisk,
                            std::optional<std::uint64_t> totalSectors = {})
      : tool(reported, totalSectors) {}

  void Start(StartupOptions options = {}) { tool.Start(options); }
  bool Run() { return tool.Run(); }
  bool RunToEndOfInput() { return tool.RunToEndOfInput(); }
  bool Shows(std::string_view text) const { return tool.Shows(text); }
  std::vector<std::uint8_t> Image() { return tool.Image(); }

  HeadlessTool tool;
  MemoryDevice& disk = tool.disk;
  FaultInjectingDevice& faults = tool.faults;
  tui::HeadlessTerminal& terminal = tool.terminal;
  TrackModel& track = tool.track;
  DiskGeometry& geometry = tool.geometry;
  std::unique_ptr<ManagerApp>& app = tool.app;
};

}  // namespace torvik::testing
