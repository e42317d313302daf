// The overview's bar, lines and warnings as plain values.

#include "shared_ui/overview_texts.h"

#include <gtest/gtest.h>

#include "tests/install/partition_map_fixture.h"

namespace torvik {
namespace {

using testing::Cylinders;
using testing::kTenCylinders;
using testing::SectorWith;

// One letter per column: '.' free, '!' overlap, else the partition's index.
std::string BarText(const std::vector<BarCell>& cells) {
  // The index counts through the result of MapPartitions, boot entries first, then slots. One
  // digit holds only 0 to 9, so a case must stay within ten partitions.
  std::string text;
  for (const BarCell& c : cells) {
    if (c.kind == BarCell::Kind::Free) text += '.';
    if (c.kind == BarCell::Kind::Overlap) text += '!';
    if (c.kind == BarCell::Kind::Partition) text += static_cast<char>('0' + c.partition);
  }
  return text;
}

std::string MarkText(const std::vector<BarCell>& cells) {
  std::string text;
  for (const BarCell& c : cells) text += c.lastBoot ? '^' : ' ';
  return text;
}

TEST(DiskBar, ColumnsShowPartitionsOverlapsAndFreeSpace) {
  // booted and copy differ only in the active flag, which makes the slot holding copy the
  // last-boot slot. The bar must then draw one partition, not an overlap of two.
  EntryFields booted = Cylinders(0x07, 6, 7);
  EntryFields copy = booted;
  copy.bootFlag = kActiveFlag;
  struct Case {
    const char* name;
    std::vector<EntryFields> boot;
    std::map<int, EntryFields> slots;
    int width;
    std::string bar;
    std::string marks;
  };
  // At width 10 a column is one cylinder. Cylinders 1 to 3 and 3 to 4 meet in column 3, which
  // turns to '!'. A DUMMY slot gives way instead: over cylinders 1 to 5 it shows as 2 only in
  // column 3, where no entry lies. In the last case columns 6 and 7 stay with entry 2 (index 1),
  // though slot 2 covers them too, and just these two get the mark.
  const Case cases[] = {
      {"empty disk", {}, {}, 10, "..........", "          "},
      {"one entry", {Cylinders(0x06, 2, 3)}, {}, 10, "..00......", "          "},
      {"two columns a cylinder",
       {Cylinders(0x06, 2, 3)},
       {},
       20,
       "....0000............",
       "                    "},
      {"an overlap stands out",
       {Cylinders(0x06, 1, 3), Cylinders(0x06, 3, 4)},
       {},
       10,
       ".00!1.....",
       "          "},
      {"entries over their DUMMY",
       {Cylinders(0x06, 1, 2), Cylinders(0x06, 4, 5)},
       {{4, Cylinders(kTypeDummy, 1, 5)}},
       10,
       ".00211....",
       "          "},
      {"the last-boot slot is marked and drawn as its entry",
       {Cylinders(0x06, 1, 2), booted},
       {{2, copy}, {1, Cylinders(kTypeExtended, 8, 9)}},
       10,
       ".00...1122",
       "      ^^  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto partitions =
        MapPartitions(SectorWith(c.boot, c.slots), static_cast<int>(c.boot.size()));
    const auto cells = DiskBar(kTenCylinders, partitions, c.width);
    EXPECT_EQ(BarText(cells), c.bar);
    EXPECT_EQ(MarkText(cells), c.marks);
  }
}

TEST(DiskBar, ATinyDiskAndNoGeometry) {
  // Five sectors over ten columns: every column shows at least one sector.
  const DiskGeometry tiny{.MaxCylinder = 0, .MaxHead = 0, .MaxSector = 5};
  // First sectors count from 0, so 4 is the last of five. Columns 8 and 9 both show it: 8 * 5 / 10
  // and 9 * 5 / 10 are 4 in whole numbers.
  EntryFields last;
  last.type = 0x06;
  last.firstSector = 4;
  last.sectorCount = 1;
  const auto partitions = MapPartitions(SectorWith({last}, {}), 1);
  EXPECT_EQ(BarText(DiskBar(tiny, partitions, 10)), "........00");
  // Without a geometry the bar keeps the width asked for and is all free, although a partition was
  // passed.
  EXPECT_EQ(BarText(DiskBar(DiskGeometry{}, partitions, 4)), "....");
}

TEST(BuildOverviewLines, ColumnsAsWideAsTheirWidestCellAndTheTypeBelowWhereTheyDoNotFit) {
  const auto partitions =
      MapPartitions(SectorWith({Cylinders(0x06, 0, 1)}, {{1, Cylinders(kTypeExtended, 5, 9)}}), 1);
  // The boot entry's menu name on a line of its own, under the type; the
  // slot has none.
  const OverviewLines wide = BuildOverviewLines(partitions, {"DOS"}, {}, 74);
  // A cylinder here has 34 sectors, 2 heads of 17. Cylinders 0 to 1 begin at 0/1/1, which is
  // sector 17, and hold 68 - 17 = 51 sectors, shown as 25 KB with the half dropped.
  EXPECT_EQ(wide.heading, "   Tbl Type        First Last   Start Sectors  Size");
  EXPECT_EQ(wide.rows, (std::vector<std::string>{
                           "A  P 1 06 BIGDOS   0/1/1 1/1/17    17      51 25 KB",
                           "       \"DOS\"",
                           "1  B 1 05 EXTENDED 5/0/1 9/1/17   170     170 85 KB",
                       }));
  EXPECT_TRUE(wide.warnings.empty());

  // One column short: the type goes in front of the name, or alone.
  const OverviewLines narrow =
      BuildOverviewLines(partitions, {"DOS"}, {}, static_cast<int>(wide.heading.size()) - 1);
  // The wide heading has 51 characters and the width passed is 50, so the type column leaves the
  // table.
  EXPECT_EQ(narrow.heading, "   Tbl First Last   Start Sectors  Size");
  EXPECT_EQ(narrow.rows, (std::vector<std::string>{
                             "A  P 1 0/1/1 1/1/17    17      51 25 KB",
                             "       06 BIGDOS  \"DOS\"",
                             "1  B 1 5/0/1 9/1/17   170     170 85 KB",
                             "       05 EXTENDED",
                         }));
}

TEST(BuildOverviewLines, EveryCellAtItsWidestFitsTheDialog) {
  // The longest type name, a 40-character menu name, the widest C/H/S and
  // numbers of ten digits.
  EntryFields widest{.type = 0x0A,
                     .first = {1023, 255, 63},
                     .last = {1023, 255, 63},
                     .firstSector = 4294967295u,
                     .sectorCount = 4294967295u};
  // With its type the first row would need 60 + 21 = 81 columns, more than 74, so the type moves
  // down. The longest row is then 7 blanks, 20 for the type, 2 between and 42 for the quoted name:
  // 71, within the 72 checked below.
  const std::string name(40, 'N');
  const auto partitions = MapPartitions(SectorWith({widest}, {{4, widest}}), 1);
  const OverviewLines lines = BuildOverviewLines(partitions, {name}, {}, 74);
  EXPECT_EQ(lines.rows, (std::vector<std::string>{
                            "A  P 1 1023/255/63 1023/255/63 4294967295 4294967295 2047 GB",
                            "       0A OS/2 BOOT-MANAGER  \"" + name + "\"",
                            "4  B 4 1023/255/63 1023/255/63 4294967295 4294967295 2047 GB",
                            "       0A OS/2 BOOT-MANAGER",
                        }));
  for (const std::string& row : lines.rows) EXPECT_LE(row.size(), 72u) << row;
}

TEST(BuildOverviewLines, LastBootSlotAndItsEntryCarryTheMark) {
  EntryFields entry = Cylinders(0x07, 2, 3);
  EntryFields copy = entry;
  copy.bootFlag = kActiveFlag;
  const auto partitions = MapPartitions(SectorWith({Cylinders(0x06, 1, 1), entry}, {{2, copy}}), 2);
  const OverviewLines lines = BuildOverviewLines(partitions, {"One", "Two"}, {}, 74);
  // A named entry takes two rows and the slot one, so the partitions start at rows 0, 2 and 4. The
  // flag is set in the slot alone, yet its entry carries the star as well.
  ASSERT_EQ(lines.rows.size(), 5u);
  EXPECT_EQ(lines.rows[0].substr(0, 6), "A  P 1");
  EXPECT_EQ(lines.rows[2].substr(0, 6), "B* P 2");
  EXPECT_EQ(lines.rows[4].substr(0, 6), "2* B 2");
}

TEST(WarningText, EveryKindInWords) {
  EntryFields entry = Cylinders(0x06, 1, 3);
  EntryFields beyond = entry;
  beyond.first = {1023, 254, 63};
  const auto partitions =
      MapPartitions(SectorWith({entry, beyond}, {{3, Cylinders(0x07, 3, 4)}}), 2);
  struct Case {
    DiskWarning warning;
    std::string text;
  };
  // Warnings name partitions by index: 0 and 1 are the entries, 2 is slot 3. The shared cylinder 3
  // is sectors 3 * 34 = 102 to 135. The expected C/H/S is printed as the warning carries it, not
  // worked out from the sector.
  const Case cases[] = {
      {{.kind = WarningKind::Overlap, .partition = 0, .overlap = {0, 2, 102, 135}},
       "Entry 1 and slot 3 share sectors 102 to 135"},
      {{.kind = WarningKind::StartChsMismatch, .partition = 2, .expected = {3, 1, 1}},
       "Slot 3: first C/H/S 3/0/1, but its first sector 102 is 3/1/1"},
      {{.kind = WarningKind::EndChsMismatch, .partition = 0, .expected = {3, 0, 17}},
       "Entry 1: last C/H/S 3/1/17, but its last sector 135 is 3/0/17"},
      {{.kind = WarningKind::BootRead, .partition = 1, .read = MenuRead::BeyondChsReach},
       "Entry 2: beyond CHS reach: boots only with the BIOS disk extensions"},
      {{.kind = WarningKind::BootRead, .partition = 0, .read = MenuRead::FieldsUnaddressable},
       "Entry 1: CHS fields not addressable by the BIOS: read by linear start"},
      {{.kind = WarningKind::BootRead, .partition = 2, .read = MenuRead::FieldsElsewhere},
       "Slot 3: CHS fields name another sector: read by linear start"},
  };
  for (const Case& c : cases) EXPECT_EQ(WarningText(c.warning, partitions), c.text);
}

TEST(SizeInUnits, FourDigitsAtMost) {
  struct Case {
    std::uint32_t sectors;
    const char* text;
  };
  // Sectors are halved to KB, and a larger unit is taken once four digits no longer suffice,
  // dropping fractions: 19998 gives 9999 KB, but 20000 would be 10000 KB and becomes 9 MB.
  for (const Case c :
       {Case{0, "0 KB"}, Case{1, "0 KB"}, Case{19998, "9999 KB"}, Case{20000, "9 MB"},
        Case{2 * 1024 * 1024, "1024 MB"}, Case{0xFFFFFFFF, "2047 GB"}}) {
    EXPECT_EQ(SizeInUnits(c.sectors), c.text) << c.sectors;
  }
  // The geometry holds highest numbers. Heads count from 0, so 15 means 16 heads; sectors count
  // from 1, so 63 stays.
  EXPECT_EQ(GeometryText({613, 15, 63}), "Cylinders 0 to 613, 16 heads, 63 sectors per track");
}

}  // namespace
}  // namespace torvik
