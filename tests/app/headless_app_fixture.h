#pragma once
// The real application over the small in-memory disk (through a fault
// injector that passes everything until told otherwise) on a headless
// terminal, for the tests that drive it with keys and clicks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/manager_app.h"
#include "disk/fault_device.h"
#include "tests/app/track_fixture.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

class HeadlessAppTest : public ::testing::Test {
 protected:
  explicit HeadlessAppTest(const DiskGeometry& diskGeometry = kSmallDisk) : disk(diskGeometry) {}
  void Start(StartupOptions options = {}) {
    app = std::make_unique<ManagerApp>(terminal, faults, track, geometry, options);
  }
  // Runs until the steps end; true when the tool ended through its quit
  // command rather than by running out of input.
  bool Run() {
    app->Run();
    return !app->Terminating();
  }
  bool Shows(std::string_view text) const { return terminal.Find(text).has_value(); }
  std::vector<std::uint8_t> Image() { return {disk.Bytes().begin(), disk.Bytes().end()}; }

  MemoryDevice disk;
  FaultInjectingDevice faults{disk};
  tui::HeadlessTerminal terminal;
  TrackModel track;
  DiskGeometry geometry;
  std::unique_ptr<ManagerApp> app;
};

}  // namespace torvik::testing
