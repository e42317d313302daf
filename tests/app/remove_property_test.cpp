// Remove and Save through the headless application over thousands of
// seeded random installed tracks: on the disk, every entry that was not
// removed stands unchanged with its menu line, and the list shows the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/manager_app.h"
#include "tests/doubles/memory_device.h"
#include "tests/list_items.h"
#include "tests/track_fixture.h"
#include "tests/install/random_track.h"
#include "tui/terminal/headless_terminal.h"
#include "tests/headless_tool.h"

namespace torvik {
namespace {

using testing::HeadlessTool;

using testing::Items;

// The "Primary partitiontable" label: a click focuses its list.
constexpr int kPrimaryLabelX = 3, kPrimaryLabelY = 2;

TEST(RemoveProperty, RemoveThenSaveKeepsEveryOtherEntryOnTheDisk) {
  constexpr int kCases = 2000;
  for (int seed = 0; seed < kCases; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    const int n = std::uniform_int_distribution<int>(1, kBootEntryCount)(random);
    const int k = std::uniform_int_distribution<int>(1, n)(random);
    const TrackModel track = testing::RandomInstalledTrack(random, n);
    HeadlessTool headless{testing::kSmallDisk};
    MemoryDevice& disk = headless.disk;
    for (auto& b : disk.Bytes()) b = static_cast<std::uint8_t>(random());
    std::ranges::copy(track.CurrentMbr, disk.Bytes().begin());
    std::ranges::copy(track.Program, disk.Bytes().begin() + kSectorSize);
    const std::vector<std::uint8_t> before(disk.Bytes().begin(), disk.Bytes().end());

    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    std::vector<std::string> items;
    // Steps run once the input pushed before them is consumed.
    screen.Then([&] {
      items = Items(tool.PrimaryList);
      screen.PushClick(kPrimaryLabelX, kPrimaryLabelY);
      for (int i = 1; i < k; ++i) screen.PushKey(tui::Key::Down);
      screen.PushAlt('r').PushChar('y').PushAlt('s');
    });
    bool lastStepReached = false;
    screen.Then([&] {
      lastStepReached = true;
      screen.PushAlt('x');
    });
    ASSERT_TRUE(headless.Run());
    ASSERT_TRUE(lastStepReached);
    ASSERT_FALSE(tool.Terminating()) << "the tool ended by Alt-X, every step consumed";

    MbrSector mbr;
    ProgramSectors program;
    std::copy_n(disk.Bytes().begin(), mbr.size(), mbr.begin());
    std::copy_n(disk.Bytes().begin() + kSectorSize, program.size(), program.begin());
    ASSERT_EQ(testing::RemovalBreaks(track.CurrentMbr, track.Program, mbr, program, k, n), "")
        << "entry " << k << " of " << n;
    ASSERT_TRUE(std::equal(before.begin() + kSectorSize * 4, before.end(),
                           disk.Bytes().begin() + kSectorSize * 4))
        << "nothing after sector 4 changes";
    ASSERT_EQ(items.size(), static_cast<std::size_t>(n));
    items.erase(items.begin() + (k - 1));
    ASSERT_EQ(Items(tool.PrimaryList), items) << "entry " << k << " of " << n;
  }
}

}  // namespace
}  // namespace torvik
