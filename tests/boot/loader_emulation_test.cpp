// The MBR loader run instruction by instruction against a fake BIOS disk
// whose transfers fail on demand, so that every attempt and reset is counted.
#include <gtest/gtest.h>

#include "boot/boot_images.h"
#include "disk_format/track_layout.h"
#include "tests/boot/emulated_boot.h"

namespace torvik::test {
namespace {

TestDisk TwoEntryDisk() {
  TestDisk disk;
  disk.entries = {{" FAT 16", 63, 2000, 0x06}, {" HPFS/NTFS", 2079, 4000, 0x07}};
  disk.lastBootEntry = 1;
  return disk;
}

// A failed menu read may change everything the loader loads anew for the
// next attempt; a failed boot sector read only AX, BX and the counter's DI,
// as CX, DX and SI are taken from the slot once.
constexpr unsigned kMenuReadScramble =
    kScrambleBx | kScrambleCx | kScrambleDh | kScrambleSi | kScrambleDi;
constexpr unsigned kBootReadScramble = kScrambleBx | kScrambleDi;

void ScrambleOnFailure(BiosEmulator& emulator) {
  emulator.afterFailedTransfer = [](const BiosCall& call, Registers& out) {
    Scramble(out, (call.in.ax & 0xFF) == 16 ? kMenuReadScramble : kBootReadScramble);
  };
}

TEST(LoaderEmulation, StartsTheMenuAfterFailedReads) {
  for (bool scramble : {false, true})
    for (int failures = 0; failures <= 4; ++failures) {
      SCOPED_TRACE("menu read fails " + std::to_string(failures) + " times" +
                   (scramble ? ", registers changed by the failures" : ""));
      BiosEmulator emulator(BuildDiskImage(TwoEntryDisk()), {});
      emulator.failTransfer = [&](const BiosCall&, int index) { return index < failures; };
      if (scramble) ScrambleOnFailure(emulator);
      emulator.AddStopAddress(kMenuEntry);
      ASSERT_EQ(ToString(StartLoader(emulator)), ToString(StopReason::ReachedStopAddress));

      EXPECT_EQ(DiskTrace(emulator), Repeat("R0", failures) + "R");
      for (const auto& read : emulator.CallsOf(0x13, 0x02)) {
        // AX, BX, CX and DX loaded anew for every attempt.
        EXPECT_EQ(read.in.ax, 0x0210);
        EXPECT_EQ(read.in.bx, 0x0800);
        EXPECT_EQ(read.in.cx, 0x0002);
        EXPECT_EQ(read.in.dx, 0x0080);
        EXPECT_EQ(read.in.es, 0x0000);
      }
      for (const auto& reset : emulator.CallsOf(0x13, 0x00)) EXPECT_EQ(reset.in.dx & 0xFF, 0x80);
      const Registers r = emulator.ReadRegisters();
      EXPECT_EQ(r.ds, 0);
      EXPECT_EQ(r.es, 0);
      EXPECT_EQ(r.ss, 0);
      EXPECT_EQ(r.cs, 0);
      EXPECT_EQ(r.sp, 0x7C00);
      EXPECT_EQ(r.dx, 0x0080);
      EXPECT_EQ(emulator.ReadMemory(kMbrCopy, 512),
                std::vector<std::uint8_t>(emulator.Disk().begin(), emulator.Disk().begin() + 512));
      EXPECT_TRUE(emulator.Teletype().empty());
    }
}

struct FallbackCase {
  std::string label;
  bool menuInstalled;
  int sectorsPerTrack;
  int menuReadFailures;  // of the 16-sector read
  int bootReadFailures;  // of the fallback's one-sector read
  std::string expectedTrace;
  bool expectBoot;  // false: INT 18h
};

TEST(LoaderEmulation, FallsBackToTheLastChoice) {
  const std::vector<FallbackCase> cases = {
      {"sector 2 cleared", false, 63, 0, 0, "RR", true},
      {"menu read fails five times", true, 63, 5, 0, Repeat("R0", 5) + "R", true},
      // The 16-sector read runs past a 16-sector track: the BIOS refuses it.
      {"track of 16 sectors", true, 16, 0, 0, Repeat("R0", 5) + "R", true},
      {"fallback read fails four times", false, 63, 0, 4, "R" + Repeat("R0", 4) + "R", true},
      {"fallback read fails five times", false, 63, 0, 5, "R" + Repeat("R0", 5), false},
  };
  for (bool scramble : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label + (scramble ? ", registers changed by the failures" : ""));
      TestDisk disk = TwoEntryDisk();
      disk.menuInstalled = c.menuInstalled;
      disk.geometry.sectorsPerTrack = c.sectorsPerTrack;
      disk.entries[0].firstSector = static_cast<std::uint32_t>(c.sectorsPerTrack);
      disk.entries[1].firstSector = static_cast<std::uint32_t>(c.sectorsPerTrack) * 40;
      BiosEmulator emulator(BuildDiskImage(disk), disk.geometry);
      int menuReads = 0;
      int bootReads = 0;
      emulator.failTransfer = [&](const BiosCall& call, int) {
        if ((call.in.ax & 0xFF) == 16) return menuReads++ < c.menuReadFailures;
        return bootReads++ < c.bootReadFailures;
      };
      if (scramble) ScrambleOnFailure(emulator);
      emulator.AddStopAddress(kBiosEntry);
      emulator.AddStopAddress(kMenuEntry);

      ASSERT_EQ(ToString(StartLoader(emulator)), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.Teletype(), kLoaderMessage);
      for (const auto& out : emulator.CallsOf(0x10, 0x0E)) EXPECT_EQ(out.in.bx, 0x0007);
      EXPECT_TRUE(emulator.CallsOf(0x10, 0x00).empty()) << "the loader sets no video mode";
      EXPECT_TRUE(emulator.CallsOf(0x10, 0x02).empty()) << "the loader sets no cursor";

      emulator.PushKey(0x3920);  // any key: the space bar
      const StopReason end = emulator.Resume();
      EXPECT_EQ(DiskTrace(emulator), c.expectedTrace);

      const auto slot = RecordFor(disk.entries[1], disk.geometry, 0x80);
      for (const auto& reset : emulator.CallsOf(0x13, 0x00)) EXPECT_EQ(reset.in.dx & 0xFF, 0x80);
      for (const auto& read : emulator.CallsOf(0x13, 0x02)) {
        if ((read.in.ax & 0xFF) == 16) continue;
        EXPECT_EQ(read.in.ax, 0x0201);
        EXPECT_EQ(read.in.bx, 0x7C00);
        EXPECT_EQ(read.in.dx, slot[0] | slot[1] << 8);
        EXPECT_EQ(read.in.cx, slot[2] | slot[3] << 8);
      }
      if (!c.expectBoot) {
        EXPECT_EQ(ToString(end), ToString(StopReason::BootFailureInt18));
        EXPECT_EQ(emulator.Calls().back().interrupt, 0x18);
        // A BIOS that returns from INT 18h finds the loader halted, not running on.
        EXPECT_EQ(ToString(emulator.Resume()), ToString(StopReason::Halted));
        continue;
      }
      ASSERT_EQ(ToString(end), ToString(StopReason::ReachedStopAddress));
      const Registers r = emulator.ReadRegisters();
      EXPECT_EQ(r.ip, kBiosEntry);
      EXPECT_EQ(r.dx, slot[0] | slot[1] << 8);
      EXPECT_EQ(r.cx, slot[2] | slot[3] << 8);
      EXPECT_EQ(r.si, kLastBootSlotAddress);
      EXPECT_EQ(r.ds, 0);
      EXPECT_EQ(r.es, 0);
      EXPECT_EQ(r.ss, 0);
      EXPECT_EQ(r.sp, 0x7C00);
      // The partition's boot sector is what runs now.
      const auto sector = emulator.ReadMemory(kBiosEntry, 512);
      const auto first = static_cast<std::size_t>(disk.entries[1].firstSector) * 512;
      EXPECT_TRUE(std::equal(sector.begin(), sector.end(), emulator.Disk().begin() + first));
    }
}

struct SignatureCase {
  std::uint8_t first, second;  // bytes 0 and 1 of sector 2
  bool startsMenu;
};

TEST(LoaderEmulation, OnlyB803StartsTheMenu) {
  const std::vector<SignatureCase> cases = {
      {0xB8, 0x03, true},  {0x00, 0x00, false},
      {0xB8, 0x00, false},  // the first byte alone is not enough
      {0x00, 0x03, false},  // nor the second alone
      {0x03, 0xB8, false},  // the bytes in memory order, not a swapped word
  };
  // What follows the two bytes does not count.
  const std::vector<std::uint8_t> rest = {0x00, 0xFF, 0xF4};
  for (const auto& c : cases)
    for (std::uint8_t third : rest) {
      SCOPED_TRACE(::testing::Message() << std::hex << "sector 2 begins " << int{c.first} << ' '
                                        << int{c.second} << ' ' << int{third});
      TestDisk disk = TwoEntryDisk();
      std::vector<std::uint8_t> image = BuildDiskImage(disk);
      image[512] = c.first;
      image[513] = c.second;
      image[514] = third;
      BiosEmulator emulator(image, disk.geometry);
      emulator.AddStopAddress(kBiosEntry);
      emulator.AddStopAddress(kMenuEntry);
      const StopReason first = StartLoader(emulator);
      if (c.startsMenu) {
        ASSERT_EQ(ToString(first), ToString(StopReason::ReachedStopAddress));
        EXPECT_EQ(emulator.ReadRegisters().ip, kMenuEntry);
        EXPECT_TRUE(emulator.Teletype().empty());
        continue;
      }
      ASSERT_EQ(ToString(first), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.Teletype(), kLoaderMessage);
      EXPECT_EQ(DiskTrace(emulator), "R") << "a read that worked is not repeated";
      emulator.PushKey(0x011B);  // any key: Esc
      ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::ReachedStopAddress));
      EXPECT_EQ(emulator.ReadRegisters().ip, kBiosEntry);
      EXPECT_EQ(DiskTrace(emulator), "RR");
      const auto sector = emulator.ReadMemory(kBiosEntry, 512);
      const auto at = static_cast<std::size_t>(disk.entries[1].firstSector) * 512;
      EXPECT_TRUE(std::equal(sector.begin(), sector.end(), emulator.Disk().begin() + at))
          << "the last choice's boot sector runs";
    }
}

TEST(LoaderEmulation, FallbackTakesTheDriveFromTheSlot) {
  // An empty slot names drive 00h, and the loader reads from there as told.
  TestDisk disk = TwoEntryDisk();
  disk.lastBootEntry.reset();
  disk.menuInstalled = false;
  BiosEmulator emulator(BuildDiskImage(disk), disk.geometry);
  ASSERT_EQ(ToString(StartLoader(emulator)), ToString(StopReason::WaitingForKey));
  emulator.PushKey(0x1C0D);
  EXPECT_EQ(ToString(emulator.Resume()), ToString(StopReason::BootFailureInt18));
  for (const auto& read : emulator.CallsOf(0x13, 0x02)) {
    if ((read.in.ax & 0xFF) == 1) {
      EXPECT_EQ(read.in.dx, 0x0000);
    }
  }
}

}  // namespace
}  // namespace torvik::test
