// The boot menu run instruction by instruction against a fake BIOS: keys,
// the write of sector 1 and the read of the boot sector with failures on
// demand, every call counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "boot/boot_images.h"
#include "disk_format/track_layout.h"
#include "tests/boot/emulated_boot.h"

namespace torvik::test {
namespace {

constexpr std::uint16_t kUp = 0x4800, kDown = 0x5000, kEnter = 0x1C0D;
constexpr std::uint16_t kKeypad8 = 0x4838, kKeypad2 = 0x5032, kSpace = 0x3920;

// The menu tests start from a slot that already names the first entry.
TestDisk DiskWithFirstEntryLast(int n) {
  TestDisk disk = DiskWithEntries(n);
  disk.lastBootEntry = 0;
  return disk;
}

std::uint8_t SelectedEntry(BiosEmulator& emulator) {
  return emulator.ReadMemory(kMenuEntry + kSelectedEntryOffset, 1)[0];
}

// Row of the marker as the screen shows it, -1 when there is none.
int MarkerRow(const BiosEmulator& emulator) {
  int found = -1;
  for (int row = 0; row < 25; ++row) {
    if (emulator.ScreenRow(row).substr(18, 2) == "\xF0>") {
      if (found != -1) return -2;  // two markers: the old one was not erased
      found = row;
    }
  }
  return found;
}

struct KeyCase {
  std::string label;
  int entries;
  std::vector<std::uint16_t> keys;
  int expectedEntry;
};

TEST(MenuEmulation, KeysMoveTheMarker) {
  const std::vector<KeyCase> cases = {
      {"one entry, Up", 1, {kUp}, 0},
      {"one entry, Down", 1, {kDown}, 0},
      {"Down", 3, {kDown}, 1},
      {"Down twice, Up", 3, {kDown, kDown, kUp}, 1},
      {"Up on the first turns over", 13, {kUp}, 12},
      {"Down on the last turns over", 13, {kUp, kDown}, 0},
      {"twelve Downs reach the last", 13, std::vector<std::uint16_t>(12, kDown), 12},
      {"keypad 2 and 8 by scan code", 3, {kKeypad2, kKeypad2, kKeypad8}, 1},
      {"another key keeps the place", 3, {kDown, kSpace}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BiosEmulator emulator(BuildDiskImage(DiskWithFirstEntryLast(c.entries)), {});
    ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
    EXPECT_EQ(MarkerRow(emulator), 4);
    for (auto key : c.keys) {
      emulator.PushKey(key);
      ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
    }
    EXPECT_EQ(SelectedEntry(emulator), c.expectedEntry);
    EXPECT_EQ(MarkerRow(emulator), 4 + c.expectedEntry);
    EXPECT_EQ(emulator.ScreenRow(4 + c.entries).substr(16, 1), "\xC8") << "bottom frame";
  }
}

// The images as carried, no entry added: the separator is followed at once
// by the bottom frame, so lineCount ends at 0 - 1 = FFh, which a signed
// compare takes for -1.
std::vector<std::uint8_t> CarriedImagesDisk() {
  std::vector<std::uint8_t> image(16 * 63 * 512, 0);
  std::copy(MbrLoader.begin(), MbrLoader.end(), image.begin());
  std::copy(BootMenuProgram.begin(), BootMenuProgram.end(), image.begin() + 512);
  return image;
}

struct EmptyMenuCase {
  std::string label;
  std::vector<std::uint16_t> keys;
  std::uint8_t expectedEntry;
  int expectedMarkerRow;
};

TEST(MenuEmulation, MenuWithoutEntriesKeepsByteArithmetic) {
  const std::vector<EmptyMenuCase> cases = {
      {"no key", {}, 0x00, 4},
      {"Down turns over at once", {kDown}, 0x00, 4},
      {"Up takes lineCount", {kUp}, 0xFF, 3},  // row 4 + FFh in 8 bits
      {"Up, Down", {kUp, kDown}, 0x00, 4},
      // Nothing to start: no entry is recorded and nothing is read or written.
      {"Enter", {kEnter}, 0x00, 4},
      {"Up, Enter", {kUp, kEnter}, 0xFF, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BiosEmulator emulator(CarriedImagesDisk(), {});
    ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
    EXPECT_EQ(emulator.ReadMemory(kMenuEntry + kLineCountOffset, 1)[0], 0xFF);
    EXPECT_EQ(emulator.ScreenRow(4).substr(16, 1), "\xC8") << "bottom frame under the separator";
    const std::size_t callsBefore = emulator.Calls().size();
    for (auto key : c.keys) {
      emulator.PushKey(key);
      ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
    }
    EXPECT_EQ(SelectedEntry(emulator), c.expectedEntry);
    EXPECT_EQ(MarkerRow(emulator), c.expectedMarkerRow);
    EXPECT_EQ(emulator.CursorRow(), c.expectedMarkerRow);
    for (std::size_t i = callsBefore; i < emulator.Calls().size(); ++i)
      EXPECT_NE(emulator.Calls()[i].interrupt, 0x13) << "no disk access from an empty menu";
  }
}

TEST(MenuEmulation, AnotherKeyRedrawsTheMarkerInPlace) {
  BiosEmulator emulator(BuildDiskImage(DiskWithFirstEntryLast(3)), {});
  ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
  emulator.PushKey(kDown);
  ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
  const std::size_t callsBefore = emulator.Calls().size();
  const std::size_t textBefore = emulator.Teletype().size();
  emulator.PushKey(kSpace);
  ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));

  // Blank over the marker, then the marker again, both at row 5, column 18.
  EXPECT_EQ(emulator.Teletype().substr(textBefore), "   \xF0>");
  int cursorMoves = 0;
  for (std::size_t i = callsBefore; i < emulator.Calls().size(); ++i) {
    const auto& call = emulator.Calls()[i];
    if (call.interrupt == 0x10 && call.Function() == 0x02) {
      ++cursorMoves;
      EXPECT_EQ(call.in.dx, (5 << 8) | 18);
      EXPECT_EQ(call.in.bx >> 8, 0) << "page 0";
    }
    EXPECT_FALSE(call.interrupt == 0x10 && call.Function() == 0x00) << "no redraw of the menu";
  }
  EXPECT_EQ(cursorMoves, 2);
}

struct BootCase {
  std::string label;
  int writeFailures;
  int readFailures;
  bool signature;
  std::string expectedTrace;    // W = write, R = read, 0 = reset
  std::string expectedMessage;  // empty: the partition starts
};

TEST(MenuEmulation, EnterRecordsTheChoiceAndStartsIt) {
  const std::string hd = "can not load operation system, cause of hd problems!";
  const std::string bootstrap = "can not load bootstrap loader of operation system!";
  const std::vector<BootCase> cases = {
      {"clean", 0, 0, true, "WR", ""},
      {"write fails four times", 4, 0, true, Repeat("W0", 4) + "WR", ""},
      {"write fails five times", 5, 0, true, Repeat("W0", 5), hd},
      {"read fails four times", 0, 4, true, "W" + Repeat("R0", 4) + "R", ""},
      {"read fails five times", 0, 5, true, "W" + Repeat("R0", 5), bootstrap},
      {"boot sector without 55 AA", 0, 0, false, "WR", bootstrap},
  };
  for (bool scramble : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label + (scramble ? ", registers changed by the failures" : ""));
      TestDisk disk = DiskWithFirstEntryLast(3);
      disk.entries[1].signature = c.signature;
      BiosEmulator emulator(BuildDiskImage(disk), {});
      int writes = 0, reads = 0;
      emulator.failTransfer = [&](const BiosCall& call, int) {
        if (call.Function() == 0x03) return writes++ < c.writeFailures;
        return reads++ < c.readFailures;
      };
      // Both transfers load AX and BX anew for every attempt; CX and DX stay
      // as set before the first, and the reset needs DL as it was. The attempt
      // count survives a BIOS that changes DI.
      if (scramble) {
        emulator.afterFailedTransfer = [](const BiosCall&, Registers& out) {
          Scramble(out, kScrambleBx | kScrambleSi | kScrambleDi);
        };
      }
      emulator.AddStopAddress(kBiosEntry);
      ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
      emulator.PushKey(kDown);
      emulator.PushKey(kEnter);
      const StopReason end = emulator.Resume();
      EXPECT_EQ(DiskTrace(emulator), c.expectedTrace);

      const auto entry = RecordFor(disk.entries[1], disk.geometry, 0x00);
      auto chosen = entry;
      chosen[0] = 0x80;
      for (const auto& write : emulator.CallsOf(0x13, 0x03)) {
        EXPECT_EQ(write.in.ax, 0x0301);
        EXPECT_EQ(write.in.bx, 0x0600);
        EXPECT_EQ(write.in.cx, 0x0001);
        EXPECT_EQ(write.in.dx, 0x0080);
        EXPECT_EQ(write.in.es, 0x0000);
      }
      for (const auto& reset : emulator.CallsOf(0x13, 0x00)) EXPECT_EQ(reset.in.dx & 0xFF, 0x80);
      for (const auto& read : emulator.CallsOf(0x13, 0x02)) {
        EXPECT_EQ(read.in.ax, 0x0201);
        EXPECT_EQ(read.in.bx, 0x7C00);
        EXPECT_EQ(read.in.dx, 0x80 | chosen[1] << 8);
        EXPECT_EQ(read.in.cx, chosen[2] | chosen[3] << 8);
      }
      // In memory the slot holds the entry whatever the disk did.
      const auto slot = emulator.ReadMemory(kLastBootSlotAddress, 16);
      EXPECT_TRUE(std::equal(slot.begin(), slot.end(), chosen.begin()));
      const auto table = emulator.ReadMemory(kMbrCopy + kBootEntryTableOffset + 16, 16);
      EXPECT_TRUE(std::equal(table.begin(), table.end(), entry.begin())) << "table entry unchanged";
      const auto& image = emulator.Disk();
      const bool written = c.writeFailures < 5;
      EXPECT_EQ(std::equal(chosen.begin(), chosen.end(), image.begin() + kLastBootSlotOffset),
                written);

      if (c.expectedMessage.empty()) {
        ASSERT_EQ(ToString(end), ToString(StopReason::ReachedStopAddress));
        ExpectHandOver(emulator, chosen);
        EXPECT_EQ(emulator.ScreenRow(0), std::string(80, ' ')) << "the screen was cleared";
        continue;
      }
      ASSERT_EQ(ToString(end), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.ScreenRow(11), std::string(15, ' ') + c.expectedMessage +
                                            std::string(65 - c.expectedMessage.size(), ' '));
      EXPECT_EQ(emulator.ScreenRow(12).substr(15, 37), "            press any key to continue");
      // A key brings the menu back with the marker on the entry that failed,
      // and Down still turns over after the last entry.
      emulator.PushKey(kSpace);
      ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(MarkerRow(emulator), 5);
      EXPECT_EQ(emulator.ScreenRow(7).substr(16, 1), "\xC8") << "menu drawn again";
      emulator.PushKey(kDown);
      emulator.PushKey(kDown);
      ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(MarkerRow(emulator), 4);
    }
}

struct RecordCase {
  int entries;
  std::vector<std::uint16_t> keys;  // Enter follows
  int chosen;
};

TEST(MenuEmulation, EnterChangesOnlyTheLastBootSlot) {
  const std::vector<RecordCase> cases = {
      {3, {}, 0},
      {3, {kDown, kDown}, 2},
      {13, {kUp}, 12},  // the last boot entry slot, just below the partition table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entries << " entries, entry " << c.chosen);
    TestDisk disk = DiskWithFirstEntryLast(c.entries);
    disk.lastBootEntry = 1;
    std::vector<std::uint8_t> image = BuildDiskImage(disk);
    // The other slots as another system may have left them: an active
    // extended partition in slot 1, a second active flag in slot 4.
    const auto slotAt = [](int i) {
      return static_cast<std::ptrdiff_t>(kPartitionTableOffset) + 16 * (i - 1);
    };
    const TestPartition extended{"", 16 * 63 * 15, 16 * 63 * 4, kTypeExtended};
    const TestPartition data{"", 16 * 63 * 19, 1000, 0x83};
    const TestPartition other{"", 16 * 63 * 19 + 1000, 8, 0x0B};
    for (const auto& [slot, p, flag] :
         {std::tuple{1, extended, kActiveFlag}, std::tuple{3, data, std::uint8_t{0x00}},
          std::tuple{4, other, kActiveFlag}}) {
      const auto record = RecordFor(p, disk.geometry, flag);
      std::copy(record.begin(), record.end(), image.begin() + slotAt(slot));
    }
    std::vector<std::uint8_t> expected(image.begin(), image.begin() + 512);
    auto chosen = RecordFor(disk.entries[static_cast<std::size_t>(c.chosen)], disk.geometry, 0x00);
    chosen[kEntryBootFlag] = kActiveFlag;
    std::copy(chosen.begin(), chosen.end(), expected.begin() + kLastBootSlotOffset);

    BiosEmulator emulator(image, disk.geometry);
    emulator.AddStopAddress(kBiosEntry);
    ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
    for (auto key : c.keys) emulator.PushKey(key);
    emulator.PushKey(kEnter);
    ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::ReachedStopAddress));
    EXPECT_EQ(DiskTrace(emulator), "WR");
    const auto& disk1 = emulator.Disk();
    EXPECT_EQ(std::vector<std::uint8_t>(disk1.begin(), disk1.begin() + 512), expected)
        << "sector 1 on the disk";
    EXPECT_EQ(emulator.ReadMemory(kMbrCopy, 512), expected) << "sector 1 at 0600h";
    EXPECT_TRUE(std::equal(disk1.begin() + 512, disk1.end(), image.begin() + 512))
        << "nothing but sector 1 written";
  }
}

// Every text goes to page 0 by teletype with BX = 0, every cursor move to
// page 0, and every drawing starts with the mode set that clears the screen.
TEST(MenuEmulation, VideoCallsUsePageZero) {
  BiosEmulator emulator(BuildDiskImage(DiskWithFirstEntryLast(2)), {});
  int writes = 0;
  emulator.failTransfer = [&](const BiosCall& call, int) {
    return call.Function() == 0x03 && writes++ < 5;
  };
  emulator.AddStopAddress(kBiosEntry);
  ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
  ASSERT_FALSE(emulator.Calls().empty());
  EXPECT_EQ(emulator.Calls().front().interrupt, 0x10);
  EXPECT_EQ(emulator.Calls().front().in.ax, 0x0003);
  // Marker moves, then the error screen of a failed write, then the menu again and a boot.
  for (auto key : {kDown, kSpace, kUp, kEnter, kSpace}) emulator.PushKey(key);
  ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
  emulator.PushKey(kEnter);
  ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::ReachedStopAddress));
  EXPECT_EQ(DiskTrace(emulator), Repeat("W0", 5) + "WR");

  int teletypes = 0, cursorMoves = 0, modeSets = 0, keys = 0;
  const auto& calls = emulator.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& call = calls[i];
    if (call.interrupt == 0x16 && ++keys == 5) {
      // The key that leaves the error screen starts the program over.
      ASSERT_LT(i + 1, calls.size());
      EXPECT_EQ(calls[i + 1].interrupt, 0x10);
      EXPECT_EQ(calls[i + 1].in.ax, 0x0003);
    }
    if (call.interrupt != 0x10) continue;
    switch (call.Function()) {
      case 0x0E:
        ++teletypes;
        EXPECT_EQ(call.in.bx, 0x0000) << "teletype " << teletypes;
        break;
      case 0x02:
        ++cursorMoves;
        EXPECT_EQ(call.in.bx >> 8, 0) << "cursor " << cursorMoves;
        break;
      case 0x00:
        ++modeSets;
        EXPECT_EQ(call.in.ax, 0x0003) << "mode set " << modeSets;
        break;
      default: ADD_FAILURE() << "INT 10h function " << int{call.Function()};
    }
  }
  EXPECT_GT(teletypes, 0);
  EXPECT_GT(cursorMoves, 0);
  // Menu, error screen, menu again, the clear before the boot sector.
  EXPECT_EQ(modeSets, 4);
}

TEST(MenuEmulation, ChoosingTheRecordedEntryStillWrites) {
  TestDisk disk = DiskWithFirstEntryLast(2);
  disk.lastBootEntry = 0;
  BiosEmulator emulator(BuildDiskImage(disk), {});
  emulator.AddStopAddress(kBiosEntry);
  ASSERT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
  emulator.PushKey(kEnter);
  ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::ReachedStopAddress));
  EXPECT_EQ(DiskTrace(emulator), "WR");
}

}  // namespace
}  // namespace torvik::test
