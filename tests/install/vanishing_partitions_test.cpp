// Which partitions a saved sector's older partition table would drop.

#include "install/vanishing_partitions.h"

#include <gtest/gtest.h>

#include <vector>

#include "disk_format/bytes.h"

namespace torvik {
namespace {

// A partition reduced to what the cases vary. Sector() writes it into a zeroed sector, so boot
// flag and C/H/S stay zero and cannot account for a match or a mismatch.
struct Part {
  std::uint8_t type;
  std::uint32_t first;
  std::uint32_t count;
};

// Writes the numbers even for type 0x00; the case of an empty saved slot that still carries kFat's
// numbers relies on this.
void Put(std::span<std::uint8_t, kPartitionEntrySize> entry, const Part& p) {
  entry[kEntryType] = p.type;
  Store32(entry, kEntryFirstSector, p.first);
  Store32(entry, kEntrySectorCount, p.count);
}

// A sector with the given partition slots (1, 2, ...) and boot entries.
MbrSector Sector(const std::vector<Part>& slots, const std::vector<Part>& entries = {}) {
  MbrSector mbr{};
  // Partition slots count from 1, the boot entries below from 0: slots[0] lands in slot 1,
  // entries[0] at index 0, which VanishingPartitions reports as entry 1.
  for (std::size_t i = 0; i < slots.size(); ++i)
    Put(PartitionSlot(mbr, static_cast<int>(i) + 1), slots[i]);
  for (std::size_t k = 0; k < entries.size(); ++k)
    Put(BootEntrySlot(mbr, static_cast<int>(k)), entries[k]);
  mbr[kSignatureOffset] = kBootSignature0;
  mbr[kSignatureOffset + 1] = kBootSignature1;
  return mbr;
}

struct Expected {
  PartitionSource source;
  int number;
  std::uint32_t first;
};

// Puts the whole list into the failure message, since a bare size mismatch would not tell which
// partition is extra or absent.
std::string Describe(const std::vector<VanishingPartition>& list) {
  std::string text;
  for (const auto& p : list) {
    text += (p.Source == PartitionSource::PartitionTable ? "slot " : "entry ") +
            std::to_string(p.Number) + " at " + std::to_string(p.FirstSector) + "; ";
  }
  return text.empty() ? "none" : text;
}

// The four real partitions differ in both start and size and do not overlap: kFat covers sectors
// 63 to 20062, kExtended starts at 20160. No two of them can be mistaken for each other.
constexpr Part kFat{0x06, 63, 20000};
constexpr Part kExtended{0x05, 20160, 40000};
constexpr Part kNtfs{0x07, 60480, 30000};
constexpr Part kLinux{0x83, 90720, 10000};
constexpr Part kEmpty{0x00, 0, 0};
constexpr Part kDummy{0xFF, 0, 0};

TEST(VanishingPartitions, ListsWhatTheSavedTableLacksByFirstSectorAndCount) {
  const PartitionSource slot = PartitionSource::PartitionTable;
  const PartitionSource entry = PartitionSource::BootEntryTable;
  struct Case {
    const char* name;
    MbrSector today;
    bool installed;
    MbrSector saved;
    std::vector<Expected> expected;
  };
  // A partition survives when a non-empty saved slot has its first sector and its count; slot and
  // type do not matter. kNtfs as type 0x07 in slot 3 is found again as 0x0B in slot 1. With
  // installed true the boot entries are checked as well: kLinux at index 1 is absent from the
  // saved table and comes out as entry 2.
  const Case cases[] = {
      {"the same table",
       Sector({kFat, kExtended, kNtfs}),
       false,
       Sector({kFat, kExtended, kNtfs}),
       {}},
      {"the same partitions in other slots and with other types",
       Sector({kFat, kExtended, kNtfs}),
       false,
       Sector({{0x0B, kNtfs.first, kNtfs.count}, kEmpty, kFat, kExtended}),
       {}},
      {"a partition made after the save",
       Sector({kFat, kExtended, kNtfs, kLinux}),
       false,
       Sector({kFat, kExtended, kNtfs}),
       {{slot, 4, kLinux.first}}},
      {"a partition of the same start but another size",
       Sector({kFat, {0x07, kNtfs.first, 1}}),
       false,
       Sector({kFat, kNtfs}),
       {{slot, 2, kNtfs.first}}},
      {"a partition of the same size but another start",
       Sector({{0x06, 64, kFat.count}}),
       false,
       Sector({kFat}),
       {{slot, 1, 64}}},
      {"an empty saved slot carrying the numbers names nothing",
       Sector({kFat}),
       false,
       Sector({{0x00, kFat.first, kFat.count}}),
       {{slot, 1, kFat.first}}},
      {"a sector from another disk",
       Sector({kFat, kExtended}),
       false,
       Sector({kLinux}),
       {{slot, 1, kFat.first}, {slot, 2, kExtended.first}}},
      {"empty and dummy slots are no partitions", Sector({kEmpty, kDummy}), false, Sector({}), {}},
      {"installed: the entries count, back in the saved table",
       Sector({kExtended, kEmpty}, {kFat, kNtfs}),
       true,
       Sector({kFat, kExtended, kNtfs}),
       {}},
      {"installed: an entry the saved table lacks",
       Sector({kExtended}, {kFat, kLinux, kNtfs}),
       true,
       Sector({kFat, kExtended, kNtfs}),
       {{entry, 2, kLinux.first}}},
      {"installed: a dummy entry is no partition",
       Sector({kExtended}, {kFat, kDummy}),
       true,
       Sector({kFat, kExtended}),
       {}},
      {"installed: the last-boot slot's copy of an entry is listed once",
       Sector({kExtended, kLinux}, {kFat, kLinux}),
       true,
       Sector({kFat, kExtended}),
       {{slot, 2, kLinux.first}}},
      {"not installed: those bytes are another loader's, not entries",
       Sector({kFat}, {kLinux, kNtfs}),
       false,
       Sector({kFat}),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = VanishingPartitions(c.today, c.installed, c.saved);
    // Ends the test on a different size, because the loop below indexes both lists by the same i.
    // The order of the list is checked too.
    ASSERT_EQ(found.size(), c.expected.size()) << Describe(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].Source, c.expected[i].source) << Describe(found);
      EXPECT_EQ(found[i].Number, c.expected[i].number) << Describe(found);
      EXPECT_EQ(found[i].FirstSector, c.expected[i].first) << Describe(found);
    }
  }
}

// The saved table is empty, so all of today's partitions are listed, the slot before the entry:
// found[0] is kFat from slot 1, found[1] is kNtfs from boot index 0, hence Number 1.
TEST(VanishingPartitions, CarriesTypeAndSizeForTheWarning) {
  const auto found = VanishingPartitions(Sector({kFat}, {kNtfs}), true, Sector({}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Type, kFat.type);
  EXPECT_EQ(found[0].SectorCount, kFat.count);
  EXPECT_EQ(found[1].Type, kNtfs.type);
  EXPECT_EQ(found[1].SectorCount, kNtfs.count);
  EXPECT_EQ(found[1].Number, 1);
}

}  // namespace
}  // namespace torvik
