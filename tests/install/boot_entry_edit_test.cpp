/*
 * Checks the editing of one boot entry: its stored bytes become decimal texts, the typed texts are
 * tested against a geometry, and the outcome goes back as CHS and linear fields. CheckPositions
 * takes both the loaded and the typed texts, because texts left as loaded must keep the stored
 * fields, even where CHS no longer tells the true place. Further tests cover the name in the menu
 * program and the search for other entries on the same sectors. The entries are built in memory
 * and no disk takes part.
 */
#include "install/boot_entry_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "disk_format/bytes.h"

namespace torvik {
namespace {

// The members are last valid numbers, not counts: 614 cylinders, 16 heads, 63 sectors. Cylinder
// 613 passes a range test, 614 and head 16 do not.
constexpr DiskGeometry k613{.MaxCylinder = 613, .MaxHead = 15, .MaxSector = 63};

using Entry = std::array<std::uint8_t, kPartitionEntrySize>;

Entry Filled(std::uint8_t value) {
  Entry e;
  e.fill(value);
  return e;
}

TEST(StoreEntryPositions, CompressedChsAndLinearFieldsThatReadBack) {
  struct Case {
    const char* name;
    std::uint8_t fill, bootFlag, type;
    EntryPositions positions;
    Entry expected;
  };
  const Case cases[] = {
      {"a one-sector entry gets count one",
       0xEE,
       0x80,
       0x06,
       {{0, 1, 1}, {0, 1, 1}},
       {0x80, 0x01, 0x01, 0x00, 0x06, 0x01, 0x01, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00}},
      // 300 = 0x12C and 613 = 0x265. Start (300 x 16 + 2) x 63 + 4 = 302530;
      // last (613 x 16 + 15) x 63 + 62 = 618911.
      {"cylinder bits 8 and 9 go into the sector byte",
       0x00,
       0x81,
       0x83,
       {{300, 2, 5}, {613, 15, 63}},
       {0x81, 0x02, 0x45, 0x2C, 0x83, 0x0F, 0xBF, 0x65, 0xC2, 0x9D, 0x04, 0x00, 0xDE, 0xD3, 0x04,
        0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case must lose every 0xEE, down to the zero high bytes of start and count. Flag
    // and type are set before the store and must come through it.
    Entry entry = Filled(c.fill);
    entry[kEntryBootFlag] = c.bootFlag;
    entry[kEntryType] = c.type;
    StoreEntryPositions(entry, k613, c.positions);
    EXPECT_EQ(entry, c.expected);
    EXPECT_TRUE(LinearFieldsAgree(k613, entry));
    const EntryPositions back = ReadEntryPositions(entry);
    EXPECT_EQ(back.First, c.positions.First);
    EXPECT_EQ(back.Last, c.positions.Last);
  }
}

// The upper two bits of 0xC1 give 0x300 = 768, and 0x12 adds 18: track 786. Type 0x06 has index 3
// and OtherTypeOf gives 0; type 0x05 gets index 13 and OtherTypeOf hands the byte itself back, so
// it is not lost.
TEST(LoadEditData, PositionsInDecimalNameCutToFortyAndTypeIndex) {
  Entry entry{};
  entry[kEntryStartHead] = 7;
  entry[kEntryStartSector] = 0xC1;  // cylinder bits 8-9 set, sector 1
  entry[kEntryStartCylinder] = 0x12;
  entry[kEntryEndHead] = 0;
  entry[kEntryEndSector] = 0x3F;
  entry[kEntryEndCylinder] = 0x05;
  entry[kEntryType] = 0x06;
  const std::string name = std::string(40, 'n') + "tail";
  const EditPartitionData data = LoadEditData(entry, name);
  EXPECT_EQ(data.Positions, (PositionTexts{"786", "7", "1", "5", "0", "63"}));
  EXPECT_EQ(data.Name, std::string(40, 'n'));
  EXPECT_EQ(data.TypeIndex, 3);
  EXPECT_EQ(OtherTypeOf(entry), 0);
  entry[kEntryType] = 0x05;
  EXPECT_EQ(LoadEditData(entry, "x").TypeIndex, 13);
  EXPECT_EQ(OtherTypeOf(entry), 0x05);
}

// An entry past cylinder 1023: its CHS fields hold 1023/254/63, which say
// nothing of where it lies; only the linear fields do.
Entry BeyondCylinder1023() {
  Entry entry{};
  entry[kEntryBootFlag] = 0x80;
  for (std::size_t at : {kEntryStartHead, kEntryEndHead}) entry[at] = 254;
  // 0xFF is sector 63 in the lower six bits with cylinder bits 8 and 9 above; the low byte 0xFF
  // then makes it cylinder 1023.
  for (std::size_t at : {kEntryStartSector, kEntryEndSector}) entry[at] = 0xFF;
  for (std::size_t at : {kEntryStartCylinder, kEntryEndCylinder}) entry[at] = 0xFF;
  entry[kEntryType] = 0x07;
  Store32(entry, kEntryFirstSector, 20'000'000);
  Store32(entry, kEntrySectorCount, 5'000'000);
  return entry;
}

TEST(CheckPositions, UnchangedTextsKeepTheStoredFieldsWhateverTheGeometry) {
  const Entry entry = BeyondCylinder1023();
  const PositionTexts loaded = PositionTextsOf(ReadEntryPositions(entry));
  ASSERT_EQ(loaded, (PositionTexts{"1023", "254", "63", "1023", "254", "63"}));
  // Under a geometry that holds cylinder 1023 and under one that does not:
  // neither range tests nor recomputing touch texts the user left alone.
  for (const DiskGeometry& geometry :
       {DiskGeometry{1023, 254, 63}, DiskGeometry{1022, 254, 63}, DiskGeometry{613, 15, 63}}) {
    SCOPED_TRACE(geometry.MaxCylinder);
    const PositionsCheck check = CheckPositions(geometry, entry, loaded, loaded);
    EXPECT_EQ(check.Status, PositionsStatus::Ready);
    EXPECT_FALSE(check.Typed);
    EXPECT_EQ(check.Bounds, (EntryBounds{20'000'000, 5'000'000}));
  }
  // The same value typed anew counts as a change and is stored as typed.
  PositionTexts retyped = loaded;
  // The blank changes the text but not the number, so the comparison is of texts. The start is now
  // computed, (1023 x 255 + 254) x 63 + 62 = 16450559, in place of the stored 20000000.
  retyped.FirstTrack = " 1023";
  const PositionsCheck changed =
      CheckPositions(DiskGeometry{1023, 254, 63}, entry, loaded, retyped);
  ASSERT_TRUE(changed.Typed);
  EXPECT_EQ(changed.Bounds.Start, LinearSector(DiskGeometry{1023, 254, 63}, 1023, 254, 63));
}

TEST(CheckPositions, FirstTripleFirstThenLastThenTheirOrder) {
  Entry entry{};
  const PositionTexts loaded = PositionTextsOf(ReadEntryPositions(entry));
  struct Case {
    PositionTexts typed;
    PositionsStatus status;
  };
  // The first two rows have faults in both triples: the first triple is judged fully, range
  // included, before the last one counts. Order goes by track, then head, then sector, and equal
  // ends are a legal range of one sector.
  const Case cases[] = {
      {{"1a", "0", "1", "x", "0", "1"}, PositionsStatus::FirstIllegal},
      {{"614", "0", "1", "x", "0", "1"}, PositionsStatus::FirstRange},
      {{"0", "0", "1", "x", "0", "1"}, PositionsStatus::LastIllegal},
      {{"0", "0", "1", "0", "16", "1"}, PositionsStatus::LastRange},
      {{"5", "0", "1", "4", "15", "63"}, PositionsStatus::LastBeforeFirst},
      {{"5", "3", "1", "5", "2", "63"}, PositionsStatus::LastBeforeFirst},
      {{"5", "3", "2", "5", "3", "1"}, PositionsStatus::LastBeforeFirst},
      {{"5", "3", "2", "5", "3", "2"}, PositionsStatus::Ready},
  };
  for (const Case& c : cases) {
    const PositionsCheck check = CheckPositions(k613, entry, loaded, c.typed);
    EXPECT_EQ(check.Status, c.status)
        << c.typed.FirstTrack << "/" << c.typed.FirstHead << "/" << c.typed.FirstSector << " - "
        << c.typed.LastTrack << "/" << c.typed.LastHead << "/" << c.typed.LastSector;
  }
}

TEST(StoreEntryEdit, KeptPositionsLeaveEveryByteButTheType) {
  MbrSector mbr{};
  ProgramSectors program{};
  const Entry entry = BeyondCylinder1023();
  std::ranges::copy(entry, BootEntrySlot(mbr, 4).begin());
  // The entry number counts from 1, so 5 is slot 4. No positions means keep them: recomputing from
  // 1023/254/63 would destroy the linear start, which alone tells where the entry lies.
  StoreEntryEdit(mbr, program, 5, k613, std::nullopt, 0x17, "Windows");
  Entry expected = entry;
  expected[kEntryType] = 0x17;
  EXPECT_TRUE(std::ranges::equal(BootEntrySlot(mbr, 4), expected));
  // The slots around it stay zero.
  for (int k : {3, 5})
    EXPECT_TRUE(std::ranges::all_of(BootEntrySlot(mbr, k), [](auto b) { return b == 0; }));
}

TEST(WriteMenuName, FillsBytesFiveToFortyFourAndNothingElse) {
  struct Case {
    std::string name;
    std::string field;  // bytes 5 to 44 afterwards
  };
  const std::string forty = "0123456789abcdefghijABCDEFGHIJ!\"#%&/()=?";
  ASSERT_EQ(forty.size(), 40u);
  const Case cases[] = {
      {forty, forty},
      {"Linux", "Linux" + std::string(35, ' ')},
      {"", std::string(40, ' ')},
      {forty + "cut", forty},
      {"B\x84r", "B\x84r" + std::string(37, ' ')},  // CP437 bytes go in as they are
  };
  for (const Case& c : cases) {
    ProgramSectors program;
    // 0x5A is neither blank nor zero, so a missing pad shows as well as a write outside the field.
    program.fill(0x5A);
    const ProgramSectors before = program;
    WriteMenuName(program, 3, c.name);
    const auto line = MenuLine(std::as_const(program), 3);
    EXPECT_EQ(std::string(line.begin() + 5, line.begin() + 45), c.field) << c.name;
    // Everything outside the name field is as it was.
    const std::size_t from = kMenuLine0Offset + 3 * kMenuLineSize + kLineNameOffset;
    for (std::size_t i = 0; i < program.size(); ++i) {
      if (i >= from && i < from + kLineNameSize) continue;
      ASSERT_EQ(program[i], before[i]) << c.name << " at " << i;
    }
  }
}

TEST(LinearFieldsAgree, ComparesStartAndCountWithTheChsFields) {
  Entry entry{};
  // This stores start 16 x 63 = 1008 and count 3023 - 1008 + 1 = 2016. With 255 heads the same CHS
  // start would be 255 x 63 = 16065, hence the disagreement below.
  StoreEntryPositions(entry, k613, {{1, 0, 1}, {2, 15, 63}});
  EXPECT_TRUE(LinearFieldsAgree(k613, entry));
  EXPECT_FALSE(LinearFieldsAgree(DiskGeometry{613, 254, 63}, entry))
      << "made under another geometry";
  Store32(entry, kEntrySectorCount, Load32(entry, kEntrySectorCount) + 1);
  EXPECT_FALSE(LinearFieldsAgree(k613, entry));
  EXPECT_FALSE(LinearFieldsAgree(k613, BeyondCylinder1023()));
}

TEST(OverlappingEntries, NamesOtherUsedEntriesOfBothTablesThatShareASector) {
  MbrSector mbr{};
  const auto put = [](std::span<std::uint8_t, kPartitionEntrySize> slot, std::uint8_t type,
                      std::uint32_t start, std::uint32_t count) {
    slot[kEntryType] = type;
    Store32(slot, kEntryFirstSector, start);
    Store32(slot, kEntrySectorCount, count);
  };
  put(BootEntrySlot(mbr, 0), 0x06, 100, 100);  // entry 1: 100..199, the one edited
  put(BootEntrySlot(mbr, 1), 0x07, 200, 50);   // entry 2: 200..249
  put(BootEntrySlot(mbr, 2), 0x00, 150, 50);   // empty type: never named
  put(BootEntrySlot(mbr, 3), 0x83, 150, 0);    // no sectors: never named
  put(PartitionSlot(mbr, 1), 0x05, 0, 1000);   // an extended partition around all
  put(PartitionSlot(mbr, 3), 0x06, 250, 10);   // 250..259
  using T = EntryRef::Table;
  struct Case {
    EntryBounds bounds;
    std::vector<EntryRef> expected;
  };
  // Entry 1 is being edited and is not reported against itself, even for sector 199, which it
  // holds. A range ends before start + count: 249 + 1 does not reach the slot at 250, 260 lies
  // just past that slot, and a count of 0 shares nothing even inside the extended partition. Boot
  // entries are listed before partition slots.
  const Case cases[] = {
      {{100, 100}, {{T::PartitionTable, 1}}},
      {{199, 2}, {{T::BootEntries, 2}, {T::PartitionTable, 1}}},
      {{249, 1}, {{T::BootEntries, 2}, {T::PartitionTable, 1}}},
      {{240, 20}, {{T::BootEntries, 2}, {T::PartitionTable, 1}, {T::PartitionTable, 3}}},
      {{260, 5}, {{T::PartitionTable, 1}}},
      {{1000, 5}, {}},
      {{150, 0}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverlappingEntries(mbr, 1, c.bounds), c.expected)
        << c.bounds.Start << " + " << c.bounds.Count;
  }
}

}  // namespace
}  // namespace torvik
