// Where the partitions lie: the free cylinders Add offers, the overlaps and
// the warnings of the overview.

#include "install/disk_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "disk_format/chs.h"
#include "install/boot_reach.h"
#include "tests/install/partition_map_fixture.h"

namespace torvik {
namespace {

using testing::Cylinders;
using testing::kTenCylinders;
using testing::SectorWith;

std::string Describe(const std::vector<CylinderRegion>& regions) {
  std::ostringstream out;
  for (const CylinderRegion& r : regions) out << "[" << r.first << "-" << r.last << "]";
  return out.str();
}

// Sets the linear fields only, for ranges that need not start or end on a cylinder's border. Tests
// that look at the CHS fields must fill first and last themselves.
EntryFields Sectors(std::uint8_t type, std::uint32_t first, std::uint32_t count) {
  EntryFields fields;
  fields.type = type;
  fields.firstSector = first;
  fields.sectorCount = count;
  return fields;
}

TEST(FreeCylinderRegions, RunsOfCylindersNoEntryOfEitherTableTouches) {
  struct Case {
    const char* name;
    DiskGeometry geometry;
    std::vector<EntryFields> boot;
    // Keyed by slot number, 1 to 4.
    std::map<int, EntryFields> slots;
    std::vector<CylinderRegion> free;
    // Empty when no cylinder is free; of equally long regions the lowest wins, as 0-2 does over
    // 7-9.
    std::optional<CylinderRegion> largest;
  };
  // The ten cylinders have 2 heads of 17 sectors, so 34 sectors each and 340 in all. One touched
  // sector takes the whole cylinder: sectors 34 to 53 end inside cylinder 1, which spans 34 to 67.
  // Ranges are clipped to the disk, so 1000 sectors from 272 take cylinders 8 and 9, and a start
  // at 1700 takes none. With a single head, cylinder 0 is nothing but the first track and is not
  // offered.
  const Case cases[] = {
      {"empty disk", kTenCylinders, {}, {}, {{0, 9}}, CylinderRegion{0, 9}},
      {"full disk", kTenCylinders, {Cylinders(0x06, 0, 9)}, {}, {}, std::nullopt},
      {"full disk in the partition table",
       kTenCylinders,
       {},
       {{3, Cylinders(0x07, 0, 9)}},
       {},
       std::nullopt},
      {"gaps between entries",
       kTenCylinders,
       {Cylinders(0x06, 2, 3), Cylinders(0x07, 6, 6)},
       {},
       {{0, 1}, {4, 5}, {7, 9}},
       CylinderRegion{7, 9}},
      {"extended partition in the middle",
       kTenCylinders,
       {Cylinders(0x06, 0, 1)},
       {{1, Cylinders(kTypeExtended, 4, 5)}},
       {{2, 3}, {6, 9}},
       CylinderRegion{6, 9}},
      {"equal regions: the lowest",
       kTenCylinders,
       {Cylinders(0x06, 3, 6)},
       {},
       {{0, 2}, {7, 9}},
       CylinderRegion{0, 2}},
      {"an entry ending inside a cylinder takes it whole",
       kTenCylinders,
       {Sectors(0x06, 34, 20)},
       {},
       {{0, 0}, {2, 9}},
       CylinderRegion{2, 9}},
      {"a DUMMY covers its span",
       kTenCylinders,
       {Cylinders(0x06, 1, 2), Cylinders(0x06, 5, 5)},
       {{4, Cylinders(kTypeDummy, 1, 5)}},
       {{0, 0}, {6, 9}},
       CylinderRegion{6, 9}},
      {"an empty slot covers nothing",
       kTenCylinders,
       {},
       {{2, Cylinders(kTypeEmpty, 0, 9)}},
       {{0, 9}},
       CylinderRegion{0, 9}},
      {"a partition beyond the geometry",
       kTenCylinders,
       {Sectors(0x06, 340 * 5, 100)},
       {},
       {{0, 9}},
       CylinderRegion{0, 9}},
      {"a partition running past the end",
       kTenCylinders,
       {Sectors(0x06, 34 * 8, 1000)},
       {},
       {{0, 7}},
       CylinderRegion{0, 7}},
      {"one head: cylinder 0 is only the first track",
       DiskGeometry{.MaxCylinder = 3, .MaxHead = 0, .MaxSector = 17},
       {},
       {},
       {{1, 3}},
       CylinderRegion{1, 3}},
      {"no geometry", DiskGeometry{}, {}, {}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MbrSector mbr = SectorWith(c.boot, c.slots);
    // The second argument says how many boot slots are in use; the partition slots are mapped
    // whatever its value.
    const auto partitions = MapPartitions(mbr, static_cast<int>(c.boot.size()));
    const auto free = FreeCylinderRegions(c.geometry, partitions);
    EXPECT_EQ(free, c.free) << Describe(free);
    EXPECT_EQ(LargestFreeRegion(c.geometry, partitions), c.largest);
  }
}

TEST(FreeCylinderRegions, OnlyTheListedBootEntriesCount) {
  // Slots after the last entry are zero in a sound table, but a disk may
  // carry leftovers there: they are not entries.
  const MbrSector mbr = SectorWith({Cylinders(0x06, 0, 1), Cylinders(0x06, 5, 9)}, {});
  // With one entry listed, cylinders 5 to 9 of the second are free again; with none listed, so are
  // 0 and 1.
  EXPECT_EQ(FreeCylinderRegions(kTenCylinders, MapPartitions(mbr, 1)),
            (std::vector<CylinderRegion>{{2, 9}}));
  EXPECT_EQ(FreeCylinderRegions(kTenCylinders, MapPartitions(mbr, 0)),
            (std::vector<CylinderRegion>{{0, 9}}));
}

TEST(EntryForRegion, WholeCylindersPastTheFirstTrack) {
  struct Case {
    CylinderRegion region;
    CylinderHeadSector first, last;
    std::uint32_t firstSector, count;
  };
  // A region from cylinder 0 starts at head 1 to spare the first track: sector 17, with 340 - 17 =
  // 323 sectors. The others start on head 0, so 7 to 9 begins at 7 x 34 = 238 and has 3 x 34 = 102
  // sectors.
  const Case cases[] = {
      {{0, 9}, {0, 1, 1}, {9, 1, 17}, 17, 340 - 17},
      {{7, 9}, {7, 0, 1}, {9, 1, 17}, 7 * 34, 3 * 34},
      {{4, 4}, {4, 0, 1}, {4, 1, 17}, 4 * 34, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cylinders " << c.region.first << "-" << c.region.last);
    const EntryFields fields = EntryForRegion(kTenCylinders, c.region);
    EXPECT_EQ(fields.type, kNewEntryType);
    EXPECT_EQ(fields.bootFlag, kActiveFlag);
    EXPECT_EQ(fields.first, c.first);
    EXPECT_EQ(fields.last, c.last);
    EXPECT_EQ(fields.firstSector, c.firstSector);
    EXPECT_EQ(fields.sectorCount, c.count);
  }
}

TEST(MapPartitions, SlotTwoIsLinkedToTheEntryItRepeats) {
  EntryFields second = Cylinders(0x07, 3, 4);
  EntryFields copy = second;
  copy.bootFlag = kActiveFlag;  // the boot menu sets it when it copies
  second.bootFlag = 0x00;
  const MbrSector mbr =
      SectorWith({Cylinders(0x06, 1, 2), second}, {{2, copy}, {3, Cylinders(0x05, 6, 9)}});
  // Boot entries come first, then the used partition slots, so the four are entry 1, entry 2, slot
  // 2 and slot 3. Slot 2 is matched to entry 2 although their boot flags differ.
  const auto partitions = MapPartitions(mbr, 2);
  ASSERT_EQ(partitions.size(), 4u);
  EXPECT_EQ(partitions[1].lastBootPartner, 2);
  EXPECT_TRUE(partitions[1].lastBoot);
  EXPECT_FALSE(partitions[0].lastBoot);
  // TableKind::Boot marks a slot of the partition table here, not a boot entry: index 2 is slot 2.
  EXPECT_EQ(partitions[2].table, TableKind::Boot);
  EXPECT_EQ(partitions[2].number, 2);
  EXPECT_EQ(partitions[2].lastBootPartner, 2);
  EXPECT_TRUE(partitions[2].lastBoot);
  EXPECT_FALSE(partitions[3].lastBoot);

  // Without the boot manager slot 2 is an ordinary slot.
  const auto plain = MapPartitions(mbr, 0);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_FALSE(plain[0].lastBoot);
  EXPECT_EQ(plain[0].lastBootPartner, 0);
}

TEST(FindOverlaps, SharedSectorsOutsideWhatTheDesignPutsThere) {
  struct Case {
    const char* name;
    std::vector<EntryFields> boot;
    std::map<int, EntryFields> slots;
    // An overlap is two indexes into the mapped list, then the first and last shared sector, both
    // included.
    std::vector<Overlap> overlaps;
  };
  EntryFields copy = Cylinders(0x06, 1, 2);
  // Cylinders 1-3 and 3-4 share cylinder 3, sectors 102 to 135. Two kinds of sharing go
  // unreported: a DUMMY over boot entries, and slot 2 repeating an entry. The DUMMY's exemption
  // does not reach slot 3, so their common cylinder 4, sectors 136 to 169, is named. An entry
  // without sectors shares none.
  const Case cases[] = {
      {"apart", {Cylinders(0x06, 1, 2), Cylinders(0x06, 3, 4)}, {{1, Cylinders(0x05, 5, 9)}}, {}},
      {"two entries",
       {Cylinders(0x06, 1, 3), Cylinders(0x06, 3, 4)},
       {},
       {{0, 1, 3 * 34, 4 * 34 - 1}}},
      {"entry in the extended partition",
       {Cylinders(0x06, 6, 6)},
       {{1, Cylinders(0x05, 5, 9)}},
       {{0, 1, 6 * 34, 7 * 34 - 1}}},
      {"a DUMMY over the entries",
       {Cylinders(0x06, 1, 2), Cylinders(0x06, 3, 4)},
       {{4, Cylinders(kTypeDummy, 1, 4)}},
       {}},
      {"a DUMMY over a partition of the table",
       {Cylinders(0x06, 1, 2)},
       {{3, Cylinders(0x07, 4, 5)}, {4, Cylinders(kTypeDummy, 1, 4)}},
       {{1, 2, 4 * 34, 5 * 34 - 1}}},
      {"the last-boot copy of an entry", {copy}, {{2, copy}}, {}},
      {"an empty entry", {Sectors(0x06, 34, 0)}, {{1, Cylinders(0x05, 0, 9)}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MbrSector mbr = SectorWith(c.boot, c.slots);
    EXPECT_EQ(FindOverlaps(MapPartitions(mbr, static_cast<int>(c.boot.size()))), c.overlaps);
  }
}

TEST(DiskWarnings, OverlapsThenChsMismatchesAndReachPerPartition) {
  constexpr DiskGeometry big{.MaxCylinder = 1023, .MaxHead = 15, .MaxSector = 63};
  constexpr std::uint32_t perCylinder = 16 * 63;

  EntryFields sound = Cylinders(0x06, 1, 2, big);
  EntryFields badStart = Cylinders(0x06, 3, 4, big);
  badStart.first.head = 1;  // says 3/1/1, the linear start is 3/0/1
  EntryFields badEnd = Cylinders(0x06, 5, 6, big);
  // The end now reads 7/15/63 where the linear end is 6/15/63. The boot menu reads at the start,
  // so this brings no BootRead warning.
  badEnd.last.cylinder = 7;
  // Beyond cylinder 1023 the fields hold 1023/15/63 and only the reach counts.
  EntryFields far = Sectors(0x06, 1100 * perCylinder, perCylinder);
  far.first = far.last = CylinderHeadSector{1023, 15, 63};
  EntryFields farExtended = far;
  farExtended.type = kTypeExtended;
  // Two cylinders further on than the entry it was copied from, so the two do not overlap. An
  // extended partition is not booted and must add no warning, though it too lies past cylinder
  // 1023.
  farExtended.firstSector += 2 * perCylinder;

  const MbrSector mbr =
      SectorWith({sound, badStart, badEnd, far, Cylinders(0x07, 2, 2, big)}, {{1, farExtended}});
  const auto partitions = MapPartitions(mbr, 5);
  // Overlaps lead, then the partitions in list order. Partition 0 covers cylinders 1-2 and
  // partition 4 cylinder 2, so they share sectors 2016 to 3023. For partition 1 the fields 3/1/1
  // give sector 3087 while the linear start is 3024; the place is addressable but wrong, hence
  // FieldsElsewhere.
  const std::vector<DiskWarning> expected = {
      {.kind = WarningKind::Overlap,
       .partition = 0,
       .overlap = {0, 4, 2 * perCylinder, 3 * perCylinder - 1}},
      {.kind = WarningKind::StartChsMismatch, .partition = 1, .expected = {3, 0, 1}},
      // The boot menu reads a start its CHS fields miss by the linear number.
      {.kind = WarningKind::BootRead, .partition = 1, .read = MenuRead::FieldsElsewhere},
      {.kind = WarningKind::EndChsMismatch, .partition = 2, .expected = {6, 15, 63}},
      {.kind = WarningKind::BootRead, .partition = 3, .read = MenuRead::BeyondChsReach},
  };
  EXPECT_EQ(DiskWarnings(big, partitions), expected);

  // A geometry that could not be read leaves the overlaps alone.
  const auto withoutGeometry = DiskWarnings(DiskGeometry{}, partitions);
  // The CHS and reach tests need head and sector counts; comparing linear ranges does not.
  ASSERT_EQ(withoutGeometry.size(), 1u);
  EXPECT_EQ(withoutGeometry[0].kind, WarningKind::Overlap);
}

TEST(DiskWarnings, ReachIsTheBootMenusRule) {
  // The disk as the BIOS reports it: 16 heads, 63 sectors.
  constexpr DiskGeometry bios{.MaxCylinder = 1023, .MaxHead = 15, .MaxSector = 63};
  constexpr std::uint32_t perCylinder = 16 * 63;
  // The same partition laid out by a tool that assumed 255 heads.
  constexpr DiskGeometry otherTool{.MaxCylinder = 1023, .MaxHead = 254, .MaxSector = 63};

  struct Case {
    const char* name;
    EntryFields entry;
    std::optional<MenuRead> read;  // the reach warning, if any
  };
  EntryFields past1023 = Sectors(0x06, 1100 * perCylinder, perCylinder);
  past1023.first = past1023.last = CylinderHeadSector{1023, 15, 63};
  EntryFields past1023Wrapped = past1023;  // ten bits of cylinder 1100
  // The fields look like a valid place, cylinder 76, while the linear start is 1100 x 1008 =
  // 1108800. The verdict must come from the linear number.
  past1023Wrapped.first = CylinderHeadSector{1100 - 1024, 0, 1};
  // Under the BIOS's geometry sector 1000000 is on cylinder 992, within reach, so the verdict
  // rests on the fields: 62/63/2 names head 63, and the last head is 15.
  EntryFields otherGeometry = Sectors(0x07, 1'000'000, perCylinder);
  otherGeometry.first = ChsOfLinear(otherTool, 1'000'000);
  otherGeometry.last = ChsOfLinear(otherTool, 1'000'000 + perCylinder - 1);
  EntryFields at1023 = Cylinders(0x06, 1023, 1023, bios);
  EntryFields extendedPast1023 = past1023;
  extendedPast1023.type = kTypeExtended;
  EntryFields dummyPast1023 = past1023;
  dummyPast1023.type = kTypeDummy;
  const Case cases[] = {
      {"an entry past cylinder 1023", past1023, MenuRead::BeyondChsReach},
      {"past cylinder 1023 with the cylinder's low ten bits", past1023Wrapped,
       MenuRead::BeyondChsReach},
      {"CHS fields written for 255 heads: head 63 of a BIOS with 16", otherGeometry,
       MenuRead::FieldsUnaddressable},
      {"an entry that agrees", Cylinders(0x06, 3, 9, bios), std::nullopt},
      {"on cylinder 1023, agreeing, where the BIOS has that cylinder", at1023, std::nullopt},
      {"an extended partition is never booted", extendedPast1023, std::nullopt},
      {"nor is a DUMMY", dummyPast1023, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto partitions = MapPartitions(SectorWith({c.entry}, {}), 1);
    const std::vector<DiskWarning> warnings = DiskWarnings(bios, partitions);
    // Looks for the reach warning alone, since fields written for 255 heads may bring mismatch
    // warnings too, which are not the matter here.
    const auto reach = std::ranges::find_if(
        warnings, [](const DiskWarning& w) { return w.kind == WarningKind::BootRead; });
    // An assertion, because the iterator is read further down.
    ASSERT_EQ(reach != warnings.end(), c.read.has_value());
    if (!c.read) {
      EXPECT_TRUE(warnings.empty()) << "no warning of any kind";
      continue;
    }
    EXPECT_EQ(reach->read, *c.read);
    EXPECT_EQ(reach->read, MenuReadOf(BootEntrySlot(SectorWith({c.entry}, {}), 0), bios))
        << "the same decision as the boot menu's";
  }
}

TEST(DiskWarnings, CylinderLimitIsThatOfTheCylinderFieldNotOfTheGeometry) {
  // Within the cylinder field the CHS fields are checked even past the
  // geometry; beyond it only the reach counts. Past the BIOS's last cylinder
  // the boot menu reads both through the extensions alone.
  constexpr DiskGeometry small{.MaxCylinder = 9, .MaxHead = 1, .MaxSector = 17};
  // Cylinder 1022 is far outside this disk of ten cylinders, but its fields are right and fit ten
  // bits, so no mismatch is reported. The second entry's 1023/1/17 does not match linear cylinder
  // 1024 and goes unreported as well, because ten bits cannot hold 1024.
  EntryFields at1022 = Sectors(0x06, 1022 * 34, 34);
  at1022.first = {1022, 0, 1};
  at1022.last = {1022, 1, 17};
  EntryFields at1024 = Sectors(0x06, 1024 * 34, 34);
  at1024.first = at1024.last = {1023, 1, 17};
  const auto partitions = MapPartitions(SectorWith({at1022, at1024}, {}), 2);
  const auto warnings = DiskWarnings(small, partitions);
  const std::vector<DiskWarning> expected = {
      {.kind = WarningKind::BootRead, .partition = 0, .read = MenuRead::BeyondChsReach},
      {.kind = WarningKind::BootRead, .partition = 1, .read = MenuRead::BeyondChsReach},
  };
  EXPECT_EQ(warnings, expected);
}

}  // namespace
}  // namespace torvik
