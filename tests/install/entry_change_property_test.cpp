// The new installation's sector 1 and the changes of one or more entries on
// an installed disk, over thousands of seeded random tracks: no partition
// is lost or doubled, and what was not touched keeps every byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "disk/partition_types.h"
#include "install/boot_entry_edit.h"
#include "install/entry_append.h"
#include "install/menu_lines.h"
#include "install/new_mbr.h"
#include "disk_format/track_layout.h"
#include "install/track_model.h"
#include "random_track.h"

namespace torvik {
namespace {

using Record = std::array<std::uint8_t, kPartitionEntrySize>;
constexpr int kCases = 5000;

Record RecordOf(std::span<const std::uint8_t, kPartitionEntrySize> bytes) {
  Record record;
  std::ranges::copy(bytes, record.begin());
  return record;
}

std::string Hex(const Record& record) {
  std::string text;
  for (std::uint8_t b : record) {
    text += "0123456789ABCDEF"[b >> 4];
    text += "0123456789ABCDEF"[b & 15];
  }
  return text;
}

// A partition table of random bytes whose type bytes are empty, extended or
// anything, each about as often; the rest of the sector random too.
MbrSector RandomMbr(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  MbrSector mbr;
  for (auto& b : mbr) b = static_cast<std::uint8_t>(byte(random));
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    auto& type = PartitionSlot(mbr, slot)[kEntryType];
    if (kind == 0)
      type = kTypeEmpty;
    else if (kind == 1)
      type = kTypeExtended;
    else if (type == kTypeEmpty)
      type = 0x83;
  }
  return mbr;
}

// A random choice among the occupied slots, in random order.
std::vector<int> RandomChoice(std::mt19937& random, const MbrSector& mbr) {
  std::vector<int> occupied;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    if (PartitionSlot(mbr, slot)[kEntryType] != kTypeEmpty) occupied.push_back(slot);
  }
  std::ranges::shuffle(occupied, random);
  occupied.resize(std::uniform_int_distribution<std::size_t>(0, occupied.size())(random));
  return occupied;
}

std::string ChoiceText(const MbrSector& mbr, const std::vector<int>& chosen) {
  std::string text = "table";
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    text += " " + Hex(RecordOf(PartitionSlot(mbr, slot)));
  }
  text += ", chosen";
  for (int slot : chosen) text += " " + std::to_string(slot);
  return text;
}

// What is wrong with `made` = BuildNewMbr(image, current, chosen); empty
// when nothing is.
std::string NewMbrBreaks(const MbrSector& image, const MbrSector& current,
                         const std::vector<int>& chosen, const MbrSector& made) {
  const int c = static_cast<int>(chosen.size());
  // The chosen partitions, in the order chosen, are the boot entries.
  for (int k = 0; k < c; ++k) {
    if (RecordOf(BootEntrySlot(made, k)) != RecordOf(PartitionSlot(current, chosen[k]))) {
      return "boot entry " + std::to_string(k) + " is not chosen slot " + std::to_string(chosen[k]);
    }
  }
  // The others stand in the new partition table, each once, and the slots
  // they leave are zero.
  std::vector<Record> kept;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    if (std::ranges::find(chosen, slot) == chosen.end()) {
      kept.push_back(RecordOf(PartitionSlot(current, slot)));
    }
  }
  kept.resize(kPartitionSlotCount, Record{});
  std::vector<Record> table;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    table.push_back(RecordOf(PartitionSlot(made, slot)));
  }
  std::ranges::sort(kept);
  std::ranges::sort(table);
  if (kept != table) return "the partition table is not the partitions that were not chosen";
  // Slot 2 is free unless there is no free slot at all: four occupied slots
  // and none of them taken into the menu.
  const bool full = c == 0 && std::ranges::all_of(std::array{1, 2, 3, 4}, [&](int slot) {
                      return PartitionSlot(current, slot)[kEntryType] != kTypeEmpty;
                    });
  if (!full && PartitionSlot(made, kLastBootSlotNumber)[kEntryType] != kTypeEmpty) {
    return "slot 2 is not free";
  }
  // Everything else is the loader image: code, the unused boot entry slots,
  // the disk signature and 55 AA.
  for (std::size_t at = 0; at < kSectorSize; ++at) {
    const bool entry =
        at >= kBootEntryTableOffset &&
        at < kBootEntryTableOffset + static_cast<std::size_t>(c) * kPartitionEntrySize;
    const bool partitionTable = at >= kPartitionTableOffset && at < kSignatureOffset;
    if (!entry && !partitionTable && made[at] != image[at]) {
      return "byte " + std::to_string(at) + " is not the loader image's";
    }
  }
  return {};
}

TEST(BuildNewMbrProperty, EveryPartitionStandsOnceAndSlotTwoIsFree) {
  std::uniform_int_distribution<int> byte(0, 255);
  int full = 0;
  for (int seed = 0; seed < kCases; ++seed) {
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    MbrSector image;
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(random));
    const MbrSector current = RandomMbr(random);
    const std::vector<int> chosen = RandomChoice(random, current);
    MbrSector made;
    BuildNewMbr(image, current, chosen, made);
    ASSERT_EQ(NewMbrBreaks(image, current, chosen, made), "")
        << "seed " << seed << ": " << ChoiceText(current, chosen);
    if (PartitionSlot(made, kLastBootSlotNumber)[kEntryType] != kTypeEmpty) ++full;
  }
  // The one case where slot 2 stays occupied does come up.
  EXPECT_GT(full, 0);
}

// Whether the entries 1..n of `before` other than `touched` (0 for none)
// stand unchanged in `after`, each with its own menu line.
std::string UntouchedBreaks(const TrackModel& before, const TrackModel& after, int n, int touched) {
  const auto old = testing::EntriesOf(before.CurrentMbr, before.Program, n);
  const auto now = testing::EntriesOf(after.CurrentMbr, after.Program, n);
  for (int k = 1; k <= n; ++k) {
    if (k != touched && now[k - 1] != old[k - 1]) return "entry " + std::to_string(k) + " changed";
  }
  return {};
}

// `model` with the mark that closes even a full menu: byte 0 of line 15.
TrackModel ClosedAtLastLine(TrackModel model) {
  MenuLine(model.Program, kMenuClosingLine)[kLineFrameLeft] = 0;
  return model;
}

std::string RandomName(std::mt19937& random) {
  const int length = std::uniform_int_distribution<int>(0, 50)(random);
  std::string name;
  for (int i = 0; i < length; ++i) {
    name += static_cast<char>(std::uniform_int_distribution<int>(0x20, 0xFE)(random));
  }
  return name;
}

CylinderHeadSector RandomAddress(std::mt19937& random, const DiskGeometry& geometry) {
  return {
      static_cast<std::uint16_t>(
          std::uniform_int_distribution<int>(0, geometry.MaxCylinder)(random)),
      static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, geometry.MaxHead)(random)),
      static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, geometry.MaxSector)(random))};
}

TEST(EditBootEntryProperty, OnlyTheEditedEntryChanges) {
  const DiskGeometry geometry{1023, 254, 63};
  for (int seed = 0; seed < kCases; ++seed) {
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    const int n = std::uniform_int_distribution<int>(1, kBootEntryCount)(random);
    const int k = std::uniform_int_distribution<int>(1, n)(random);
    const TrackModel before = testing::RandomInstalledTrack(random, n);
    std::optional<EntryPositions> typed;
    if (random() % 2 == 0)
      typed = EntryPositions{RandomAddress(random, geometry), RandomAddress(random, geometry)};
    const auto type = static_cast<std::uint8_t>(random());
    const std::string name = RandomName(random);
    TrackModel after = before;
    StoreEntryEdit(after.CurrentMbr, after.Program, k, geometry, typed, type, name);

    const std::string input = "seed " + std::to_string(seed) + ": entry " + std::to_string(k) +
                              " of " + std::to_string(n);
    ASSERT_EQ(UntouchedBreaks(before, after, n, k), "") << input;
    // Lines after the entries and every byte around them stay.
    ASSERT_EQ(testing::BytesAroundEntries(after.CurrentMbr, after.Program, n),
              testing::BytesAroundEntries(before.CurrentMbr, before.Program, n))
        << input;
    // The edited entry keeps its boot flag, and its line keeps its frame.
    ASSERT_EQ(BootEntrySlot(after.CurrentMbr, k - 1)[kEntryBootFlag],
              BootEntrySlot(before.CurrentMbr, k - 1)[kEntryBootFlag])
        << input;
    const auto line = MenuLine(after.Program, k);
    const auto oldLine = MenuLine(before.Program, k);
    ASSERT_TRUE(std::equal(line.begin(), line.begin() + kLineNameOffset, oldLine.begin()) &&
                std::equal(line.begin() + kLineNameOffset + kLineNameSize, line.end(),
                           oldLine.begin() + kLineNameOffset + kLineNameSize))
        << input;
    if (!typed) {
      // Only the type byte may change in the record.
      Record expected = RecordOf(BootEntrySlot(before.CurrentMbr, k - 1));
      expected[kEntryType] = type;
      ASSERT_EQ(RecordOf(BootEntrySlot(after.CurrentMbr, k - 1)), expected) << input;
    }
  }
}

TEST(AddBootEntryProperty, EntriesBeforeTheNewOneStay) {
  for (int seed = 0; seed < kCases; ++seed) {
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    const int n = std::uniform_int_distribution<int>(1, kBootEntryCount - 1)(random);
    const TrackModel before = testing::RandomInstalledTrack(random, n);
    Record bytes;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const EntryFields fields = ReadEntry(bytes);
    const std::string name = RandomName(random);
    TrackModel after = before;
    ASSERT_TRUE(AppendBootEntry(after, n, fields, name));

    const std::string input = "seed " + std::to_string(seed) + ": after " + std::to_string(n);
    ASSERT_EQ(UntouchedBreaks(before, after, n, 0), "") << input;
    ASSERT_EQ(ReadEntry(BootEntrySlot(after.CurrentMbr, n)), fields) << input;
    // The unused slots after the new one stay as they were (zero).
    for (int slot = n + 1; slot < kBootEntryCount; ++slot) {
      ASSERT_EQ(RecordOf(BootEntrySlot(after.CurrentMbr, slot)),
                RecordOf(BootEntrySlot(before.CurrentMbr, slot)))
          << input << ", slot " << slot;
    }
    // The new line, the bottom frame and the closing marks are all that
    // changed in the program.
    const int lastLine = std::min(n + 3, kMenuClosingLine);
    const TrackModel closed = ClosedAtLastLine(before);
    ASSERT_EQ(testing::BytesAroundEntries(after.CurrentMbr, after.Program, lastLine),
              testing::BytesAroundEntries(closed.CurrentMbr, closed.Program, lastLine))
        << input;
    for (int line = n + 4; line < kMenuClosingLine; ++line) {
      ASSERT_TRUE(std::ranges::equal(MenuLine(after.Program, line), MenuLine(before.Program, line)))
          << input << ", line " << line;
    }
  }
}

TEST(InstallOnInstalledDiskProperty, ExistingEntriesStayAndNewOnesAreThePartitions) {
  for (int seed = 0; seed < kCases; ++seed) {
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    const int n = std::uniform_int_distribution<int>(1, kBootEntryCount - 1)(random);
    TrackModel before = testing::RandomInstalledTrack(random, n);
    const MbrSector table = RandomMbr(random);
    std::copy(table.begin() + kPartitionTableOffset, table.begin() + kSignatureOffset,
              before.CurrentMbr.begin() + kPartitionTableOffset);
    std::vector<int> chosen = RandomChoice(random, before.CurrentMbr);
    if (chosen.size() > static_cast<std::size_t>(kBootEntryCount - n)) {
      chosen.resize(static_cast<std::size_t>(kBootEntryCount - n));
    }
    TrackModel after = before;
    ASSERT_TRUE(AppendBootEntries(after.CurrentMbr, after.Program, n, chosen));

    const int c = static_cast<int>(chosen.size());
    const std::string input = "seed " + std::to_string(seed) + ": " + std::to_string(n) +
                              " entries, " + ChoiceText(before.CurrentMbr, chosen);
    ASSERT_EQ(UntouchedBreaks(before, after, n, 0), "") << input;
    for (int k = 0; k < c; ++k) {
      ASSERT_EQ(RecordOf(BootEntrySlot(after.CurrentMbr, n + k)),
                RecordOf(PartitionSlot(before.CurrentMbr, chosen[k])))
          << input << ", new entry " << k;
      std::array<std::uint8_t, kMenuLineSize> line{};
      MakeEntryLine(line,
                    PartitionTypeName(PartitionSlot(before.CurrentMbr, chosen[k])[kEntryType]));
      ASSERT_TRUE(std::ranges::equal(MenuLine(after.Program, n + k + 1), line))
          << input << ", new entry " << k;
    }
    for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
      const bool taken = std::ranges::find(chosen, slot) != chosen.end();
      ASSERT_EQ(RecordOf(PartitionSlot(after.CurrentMbr, slot)),
                taken ? Record{} : RecordOf(PartitionSlot(before.CurrentMbr, slot)))
          << input << ", slot " << slot;
    }
    // Outside the entries and the lines up to the closing marks nothing moved.
    const int lastLine = std::min(n + c + 2, kMenuClosingLine);
    auto aroundAfter = testing::BytesAroundEntries(after.CurrentMbr, after.Program, lastLine);
    const TrackModel closed = ClosedAtLastLine(before);
    auto aroundBefore = testing::BytesAroundEntries(closed.CurrentMbr, closed.Program, lastLine);
    // The partition table is part of "around" and was checked slot by slot.
    std::copy(after.CurrentMbr.begin() + kPartitionTableOffset,
              after.CurrentMbr.begin() + kSignatureOffset,
              aroundBefore.begin() + kBootEntryTableOffset);
    ASSERT_EQ(aroundAfter, aroundBefore) << input;
  }
}

}  // namespace
}  // namespace torvik
