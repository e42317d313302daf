/*
 * Checks the strings that list the two partition tables, and the way back from a string to the
 * slot number or name it carries. SetEntry and MenuWith build a sector and a menu program in
 * memory, the text functions turn them into items, and SlotNumberOfItem and NameOfPrimaryItem read
 * items again. Two round trips run over all 256 type bytes, since both readers go by the first
 * mark or separator in the text. Slots and menu entries count from 1, boot entry slots and list
 * indexes from 0.
 */
#include "shared_ui/table_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk_format/bytes.h"
#include "install/menu_lines.h"
#include "install/track_model.h"

namespace torvik {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

void SetEntry(std::span<std::uint8_t, kPartitionEntrySize> entry, std::uint8_t type,
              std::uint32_t sectorCount) {
  entry[kEntryType] = type;
  Store32(entry, kEntrySectorCount, sectorCount);
}

// A menu of `names.size()` entry lines under the separator, then the
// bottom frame and the closing zero.
ProgramSectors MenuWith(const std::vector<std::string>& names) {
  ProgramSectors program{};
  auto line0 = MenuLine(program, 0);
  // The fill covers the whole line, so it has to come before the two corners and the closing zero.
  std::ranges::fill(line0, kFrameSeparator);
  line0[0] = kFrameTeeLeft;
  line0[46] = kFrameTeeRight;
  line0[47] = 0;
  int k = 1;
  for (const std::string& name : names) MakeEntryLine(MenuLine(program, k++), name);
  MakeBottomFrame(MenuLine(program, k));
  return program;
}

TEST(SizeText, HalvesTheCountAndRightAlignsInTen) {
  struct Case {
    std::uint32_t count;
    std::string text;
  };
  // The count is taken as signed 32-bit and halved toward zero: 0x80000000 is -2147483648 and
  // gives -1073741824, whose 11 characters are not cut to ten.
  const Case cases[] = {
      {0, "         0"},
      {1, "         0"},
      {3, "         1"},
      {600, "       300"},
      {0x7FFFFFFF, "1073741823"},
      {0x80000000, "-1073741824"},  // bit 31 set: negative, the field widens
      {0xFFFFFFFD, "        -1"},   // -3 / 2 truncates toward zero
      {0xFFFFFFFF, "         0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeText(static_cast<std::int32_t>(c.count)), c.text) << "count " << c.count;
  }
}

TEST(BootTableItemText, SizeTypeAndHiddenSlotNumber) {
  struct Case {
    int slot;
    std::uint8_t type;
    std::uint32_t count;
    std::string text;
  };
  const std::string suffix = Blanks(39) + "!";
  const Case cases[] = {
      {1, 0x00, 0, "         0 KB unused" + suffix + "1"},
      {4, 0x00, 0, "         0 KB unused" + suffix + "4"},
      {2, 0x06, 600, "       300 KB BIGDOS" + suffix + "2"},
      {3, 0x07, 1, "         0 KB HPFS/NTFS" + suffix + "3"},
      {1, 0x83, 3, "         1 KB UNKNOWN" + suffix + "1"},
      {2, 0x05, 0x7FFFFFFF, "1073741823 KB EXTENDED" + suffix + "2"},
      {3, 0xFF, 0x80000000, "-1073741824 KB DUMMY" + suffix + "3"},
      {4, 0x75, 20, "        10 KB PCIX" + suffix + "4"},
      {1, 0xDB, 20, "        10 KB CP/M" + suffix + "1"},
  };
  for (const Case& c : cases) {
    MbrSector mbr{};
    SetEntry(PartitionSlot(mbr, c.slot), c.type, c.count);
    EXPECT_EQ(BootTableItemText(mbr, c.slot), c.text)
        << "slot " << c.slot << " type " << int(c.type) << " count " << c.count;
  }
}

// The main window's list is 59 wide and shows 58 characters after its margin.
TEST(BootTableItemText, FiveLetterNamesPutTheMarkInTheLastVisibleColumn) {
  // The mark follows 10 columns of size, 4 of " KB ", the type name and 39 blanks. PCIX and CP/M
  // have four characters, so it falls at 10 + 4 + 4 + 39 = 57, and the digit after it is out of
  // view. BIGDOS moves the mark to 59.
  for (const std::uint8_t type : {std::uint8_t{0x75}, std::uint8_t{0xDB}}) {
    MbrSector mbr{};
    SetEntry(PartitionSlot(mbr, 2), type, 100);
    const std::string text = BootTableItemText(mbr, 2);
    EXPECT_EQ(text.find('!'), 57u) << "type " << int(type);
  }
  MbrSector mbr{};
  SetEntry(PartitionSlot(mbr, 1), 0x06, 100);
  EXPECT_GT(BootTableItemText(mbr, 1).find('!'), 57u);
}

TEST(BootTableItemTexts, AlwaysFourItemsInSlotOrder) {
  MbrSector mbr{};
  SetEntry(PartitionSlot(mbr, 3), 0x07, 4000);
  const auto items = BootTableItemTexts(mbr);
  ASSERT_EQ(items.size(), 4u);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(items[slot - 1].back(), '0' + slot);
    EXPECT_EQ(items[slot - 1], BootTableItemText(mbr, slot));
  }
  EXPECT_EQ(items[2].substr(0, 23), "      2000 KB HPFS/NTFS");
}

TEST(PrimaryTableItemText, SizeTypeAndTrimmedName) {
  struct Case {
    std::string name;  // padded to 40 with blanks
    std::uint8_t type;
    std::uint32_t count;
    std::string text;
  };
  // Only trailing blanks of the padded name go; leading and inner ones stay. An empty name leaves
  // the separator, with its own blank, at the end.
  const Case cases[] = {
      {"ABCDEFGH", 0x04, 900, "       450 KB FAT 16 AS ABCDEFGH"},
      {"", 0x06, 2, "         1 KB BIGDOS AS "},
      {"  abc", 0x07, 0, "         0 KB HPFS/NTFS AS   abc"},
      {"Linux 2.0  root", 0x83, 8, "         4 KB UNKNOWN AS Linux 2.0  root"},
      {std::string(40, 'x'), 0x01, 0, "         0 KB FAT 12 AS " + std::string(40, 'x')},
      {"\x8E"
       "rger",
       0x06, 0,
       "         0 KB BIGDOS AS \x8E"
       "rger"},
  };
  for (const Case& c : cases) {
    MbrSector mbr{};
    SetEntry(BootEntrySlot(mbr, 0), c.type, c.count);
    const ProgramSectors program = MenuWith({c.name});
    EXPECT_EQ(PrimaryTableItemText(mbr, program, 1), c.text) << "name '" << c.name << "'";
  }
}

TEST(PrimaryItemText, KeepsTheNameAsGivenAndNameOfPrimaryItemReadsItBack) {
  std::array<std::uint8_t, kPartitionEntrySize> entry{};
  SetEntry(entry, 0x05, 1);
  // Unlike PrimaryTableItemText, this takes the name as an argument and does not trim it.
  const std::string text = PrimaryItemText(entry, "ext  ");
  EXPECT_EQ(text, "         0 KB EXTENDED AS ext  ") << "trailing blanks as typed";
  EXPECT_EQ(NameOfPrimaryItem(text), "ext  ");
  struct Case {
    std::string item;
    std::string name;
  };
  // The name is what follows the separator, cut at 40 characters. Without a separator it is empty.
  const Case cases[] = {
      {"   1 KB FAT 16 AS DOS AS well", "DOS AS well"},  // the first " AS " decides
      {"   1 KB FAT 16 AS ", ""},
      {"   1 KB FAT 16 AS " + std::string(41, 'y'), std::string(40, 'y')},
      {"no separator", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NameOfPrimaryItem(c.item), c.name) << c.item;
}

TEST(PrimaryTableItemText, EntryKReadsSlotKMinusOneAndMenuLineK) {
  MbrSector mbr{};
  SetEntry(BootEntrySlot(mbr, 12), 0x07, 10);
  std::vector<std::string> names(13);
  names[12] = "last";
  EXPECT_EQ(PrimaryTableItemText(mbr, MenuWith(names), 13), "         5 KB HPFS/NTFS AS last");
}

TEST(PrimaryTableItemTexts, ListEndsAtTheBottomFrame) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::size_t items;
  };
  const std::string frameFirst(1, '\xCD');
  const Case cases[] = {
      {"one entry", {"one"}, 1},
      {"three entries", {"a", "b", "c"}, 3},
      {"thirteen entries", std::vector<std::string>(13, "n"), 13},
      {"0xCD starts the name of entry 3", {"a", "b", frameFirst + "c", "d"}, 2},
      {"0xCD starts the name of entry 1 only", {frameFirst + "a", "b"}, 2},
  };
  for (const Case& c : cases) {
    const auto items = PrimaryTableItemTexts(MbrSector{}, MenuWith(c.names));
    EXPECT_EQ(items.size(), c.items) << c.what;
  }
}

// Removing the only entry moves the bottom frame up to line 1 and leaves its
// old copy on line 2 with byte 0 cleared. Entry 1 is listed anyway, and the
// frame characters of line 2 end the list.
TEST(PrimaryTableItemTexts, FrameLineAsFirstLineGivesOneItemOfFrameCharacters) {
  TrackModel model;
  SetEntry(BootEntrySlot(model.CurrentMbr, 0), 0x06, 600);
  model.Program = MenuWith({"gone"});
  // The boot entry is cleared too, so the item says 0 KB unused and not 300 KB BIGDOS. Frame
  // characters are not blanks, so trimming keeps all 40.
  RemoveBootEntry(model, 1, 1);
  const auto items = PrimaryTableItemTexts(model.CurrentMbr, model.Program);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], "         0 KB unused AS " + std::string(40, '\xCD'));
}

TEST(PrimaryTableItemTexts, NeverLooksPastThirteenEntries) {
  // Fourteen entry lines and no frame: the list stops at 13 by count.
  ProgramSectors program = MenuWith(std::vector<std::string>(14, "n"));
  const auto items = PrimaryTableItemTexts(MbrSector{}, program);
  EXPECT_EQ(items.size(), 13u);
}

TEST(SlotNumberOfItem, TheDigitAfterTheFirstMark) {
  struct Case {
    std::string text;
    std::optional<int> slot;
  };
  // Only 1 to 4 directly after the first mark counts. Another character there gives nullopt, and
  // no later mark is tried.
  const Case cases[] = {
      {"         0 KB unused" + Blanks(39) + "!3", 3},
      {"!1!2", 1},
      {"a!4b", 4},
      {"!!2", std::nullopt},  // the character after the first mark is a mark
      {"!0", std::nullopt},
      {"!5", std::nullopt},
      {"!", std::nullopt},
      {"no mark", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SlotNumberOfItem(c.text), c.slot) << "'" << c.text << "'";
}

TEST(SlotNumberOfItem, ReadsBackEverySlotOfEveryType) {
  MbrSector mbr{};
  for (int type = 0; type <= 0xFF; ++type) {
    for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
      // This holds only while no type name contains '!', which would be found before the real
      // mark.
      SetEntry(PartitionSlot(mbr, slot), static_cast<std::uint8_t>(type), 0xFFFFFFFFu);
      EXPECT_EQ(SlotNumberOfItem(BootTableItemText(mbr, slot)), slot) << "type " << type;
    }
  }
}

TEST(NameOfPrimaryItem, ReadsBackTheTrimmedNameOfEveryType) {
  MbrSector mbr{};
  // The name contains the separator itself, yet comes back whole because the one before it is
  // found first. The count used below widens the size to 11 characters, so reading at fixed
  // columns would fail.
  const std::string name = "  DOS AS  6.22";
  for (int type = 0; type <= 0xFF; ++type) {
    SetEntry(BootEntrySlot(mbr, 0), static_cast<std::uint8_t>(type), 0x80000000u);
    EXPECT_EQ(NameOfPrimaryItem(PrimaryTableItemText(mbr, MenuWith({name}), 1)), name)
        << "type " << type;
  }
}

TEST(TrimName, DropsOnlyTrailingBlanks) {
  struct Case {
    std::string name;
    std::string trimmed;
  };
  // A zero byte is no blank, so "ab" with a zero keeps three characters. The explicit length 3 is
  // needed, as the literal would otherwise end at the zero.
  const Case cases[] = {
      {Blanks(40), ""},
      {"  abc" + Blanks(35), "  abc"},
      {"a b" + Blanks(37), "a b"},
      {std::string(40, 'z'), std::string(40, 'z')},
      {std::string("ab\0", 3) + Blanks(37), std::string("ab\0", 3)},
      {std::string(39, ' ') + "x", std::string(39, ' ') + "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimName(c.name), c.trimmed) << "name '" << c.name << "'";
  }
}

}  // namespace
}  // namespace torvik
