// Adding partitions to a disk that has the boot manager already: each one
// becomes an entry of its own behind the existing ones, or none does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boot/boot_images.h"
#include "disk_format/bytes.h"
#include "install/entry_append.h"
#include "install/last_boot_copy.h"
#include "install/menu_lines.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// Appends partitions to installed tracks in memory and compares the result with a copy taken
// before the call. An entry is a 16-byte record in sector 1 and a menu line in sectors 2 to 4, so
// the two travel together here and must change together. InstalledWith builds its starting track
// through AppendBootEntries, the function under test, so a fault there can show up in the fixture
// first. The second test needs sector 1 only.
struct Track {
  MbrSector mbr = MbrLoader;
  ProgramSectors program = BootMenuProgram;
};

// Clears the whole slot first, so the CHS bytes and boot flag are zero and entries differ only in
// type and first sector.
void PutPartition(MbrSector& mbr, int slot, std::uint8_t type, std::uint32_t first) {
  auto bytes = PartitionSlot(mbr, slot);
  std::ranges::fill(bytes, 0);
  bytes[kEntryType] = type;
  Store32(bytes, kEntryFirstSector, first);
  Store32(bytes, kEntrySectorCount, 100);
}

// A track with `entries` BIGDOS entries (first sectors 1000, 1001, ...),
// each added the way the tool adds them, and partitions in slots 1 and 4.
Track InstalledWith(int entries) {
  Track track;
  track.mbr[kLastBootSlotOffset] = 0;
  for (int k = 0; k < entries; ++k) {
    PutPartition(track.mbr, 3, 0x06, 1000 + static_cast<std::uint32_t>(k));
    const int slot = 3;
    // k is the number of entries so far, so the new one goes to entry slot k and menu line k + 1.
    // Appending empties slot 3 for the next round. A fatal ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(AppendBootEntries(track.mbr, track.program, k, std::span(&slot, 1)));
  }
  PutPartition(track.mbr, 1, 0x07, 50);
  PutPartition(track.mbr, 4, 0x82, 60);
  return track;
}

// Trailing blanks go but the leading one stays, as type names begin with it. For an all-blank name
// npos + 1 wraps to 0 and gives an empty string.
std::string LineName(const ProgramSectors& program, int line) {
  const auto bytes = MenuLine(program, line);
  const std::string name(bytes.begin() + kLineNameOffset, bytes.begin() + kLineBlankAfterName);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

struct AppendCase {
  int existing;
  std::vector<int> slots;
  bool taken;
};

TEST(InstalledDisk, EachItemBecomesAnEntryOfItsOwnOrNoneWhenTheyDoNotFit) {
  // The limit is 13 entries: 11 + 2 fits, while 12 + 2 is refused whole although one more would
  // fit. An empty list succeeds even on a full menu.
  const AppendCase cases[] = {
      {2, {1}, true},     {2, {4, 1}, true}, {0, {1, 4}, true},
      {11, {1, 4}, true}, {12, {1}, true},   {12, {1, 4}, false},
      {13, {1}, false},   {3, {}, true},     {13, {}, true},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.existing << " entries, " << c.slots.size() << " added");
    Track track = InstalledWith(c.existing);
    const Track before = track;
    ASSERT_EQ(MenuEntryCount(track.program), c.existing);

    EXPECT_EQ(AppendBootEntries(track.mbr, track.program, c.existing, c.slots), c.taken);
    if (!c.taken) {
      EXPECT_EQ(track.mbr, before.mbr) << "none is taken";
      EXPECT_EQ(track.program, before.program);
      continue;
    }
    const int n = c.existing + static_cast<int>(c.slots.size());
    EXPECT_EQ(MenuEntryCount(track.program), n);
    EXPECT_TRUE(std::equal(track.program.begin() + kTailCodeOffset, track.program.end(),
                           BootMenuProgram.begin() + kTailCodeOffset))
        << "the boot menu's code behind byte 0 of line 15 stays as built";
    for (int k = 0; k < c.existing; ++k) {
      EXPECT_TRUE(std::ranges::equal(BootEntrySlot(track.mbr, k), BootEntrySlot(before.mbr, k)));
      EXPECT_TRUE(
          std::ranges::equal(MenuLine(track.program, k + 1), MenuLine(before.program, k + 1)));
    }
    for (std::size_t j = 0; j < c.slots.size(); ++j) {
      const int entry = c.existing + static_cast<int>(j);
      const int slot = c.slots[j];
      EXPECT_TRUE(
          std::ranges::equal(BootEntrySlot(track.mbr, entry), PartitionSlot(before.mbr, slot)))
          << "entry slot " << entry << " holds partition slot " << slot;
      EXPECT_TRUE(
          std::ranges::all_of(PartitionSlot(track.mbr, slot), [](auto b) { return b == 0; }));
      EXPECT_EQ(LineName(track.program, entry + 1), slot == 1 ? " HPFS/NTFS" : " SOLARIS");
    }
    EXPECT_EQ(MenuLine(track.program, n + 1)[0], kFrameBottomLeft);
    // A zero in byte 0 ends the menu after its frame. The guard keeps the check from going past
    // the closing line.
    if (n + 2 <= kMenuClosingLine) {
      EXPECT_EQ(MenuLine(track.program, n + 2)[0], 0);
    }
    EXPECT_EQ(MenuLine(track.program, kMenuClosingLine)[0], 0);
    for (int k = n; k < kBootEntryCount; ++k) {
      EXPECT_EQ(BootEntrySlot(track.mbr, k)[kEntryType], 0) << "slot " << k;
    }
  }
}

TEST(InstalledDisk, SlotTwoIsACopyOnlyWhenItRepeatsAnEntry) {
  Track track = InstalledWith(3);
  EXPECT_FALSE(IsLastBootCopy(track.mbr, 3)) << "an empty slot 2";

  // What the menu leaves after booting entry 2: the entry with flag 0x80.
  auto last = PartitionSlot(track.mbr, kLastBootSlotNumber);
  std::ranges::copy(BootEntrySlot(track.mbr, 1), last.begin());
  // The entry's own flag is 0, so a match from here on shows that the flag is left out of the
  // comparison.
  last[kEntryBootFlag] = kActiveFlag;
  EXPECT_TRUE(IsLastBootCopy(track.mbr, 3));
  EXPECT_FALSE(IsLastBootCopy(track.mbr, 1)) << "entries beyond the count are not looked at";

  // Turns first sector 1001 (0x3E9) into 17385 (0x43E9), which no entry has.
  last[kEntryFirstSector + 1] ^= 0x40;
  EXPECT_FALSE(IsLastBootCopy(track.mbr, 3)) << "a partition of its own in slot 2";
}

}  // namespace
}  // namespace torvik
