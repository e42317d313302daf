// Ok of the install dialog on a disk that has the boot manager already:
// each partition of the right list becomes an entry of its own, or none
// does; slot 2 moves only when it is no copy of an entry.
#include <gtest/gtest.h>

#include "install/menu_lines.h"
#include "tests/install/ui/install_dialog_fixture.h"
#include "tui/commands.h"
#include "tests/headless_tool.h"

namespace torvik::testing {
namespace {

using testing::HeadlessTool;

// A disk with the boot manager and `entries` entries, slot 1 holding an
// ordinary partition, and two more partitions in slots 3 and 4.
void WriteInstalledWithPartitions(MemoryDevice& disk, int entries) {
  std::vector<FixtureEntry> list;
  for (int i = 1; i <= entries; ++i) list.push_back({0x06, 100, "System " + std::to_string(i)});
  WriteInstalledTrack(disk, list);
  // The edits go through a view of the disk's own sector 0, so nothing has to be written back.
  auto sector1 = disk.Sector(0);
  for (const auto& [slot, type] :
       {std::pair{3, std::uint8_t{0x07}}, std::pair{4, std::uint8_t{0x82}}}) {
    // Slots count from 1, so slot 3 begins two entry sizes past the table offset.
    auto bytes = sector1.subspan(kPartitionTableOffset + (slot - 1) * kPartitionEntrySize,
                                 kPartitionEntrySize);
    bytes[kEntryType] = type;
    // Slot 3 starts at sector 33 and slot 4 at 34, so the two entries differ in start as well as
    // in type.
    WriteAgreeingStart(bytes.first<kPartitionEntrySize>(), 30 + static_cast<std::uint32_t>(slot));
    Store32(bytes, kEntrySectorCount, 8);
  }
}

struct InstalledCase {
  int entries;
  // Rows count from 0 and close up after a move: {2, 2} takes slot 3, then slot 4, which has slid
  // up into row 2. {3, 2} takes slot 4 first, so nothing slides.
  std::vector<int> rows;   // rows moved, each at the time of its move
  std::vector<int> slots;  // the partition slots they are
  // 11 entries and two moves make 13, which still fits; 12 and two make 14, which does not.
  bool fits;
  bool signature;  // a disk signature at 1B8h
  // A signature alone brings no warning: the second case has one and ends with 5 entries unwarned,
  // while the third ends with 13 and is warned.
  bool warned;
};

TEST_F(InstallDialogTest, OnAnInstalledDiskEachPartitionBecomesAnEntryOfItsOwn) {
  const InstalledCase cases[] = {
      {3, {2}, {3}, true, false, false},
      {3, {3, 2}, {4, 3}, true, true, false},
      {11, {2, 2}, {3, 4}, true, true, true},
      {12, {2, 2}, {3, 4}, false, false, false},
  };
  for (const InstalledCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entries << " entries, " << c.rows.size() << " moved");
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& installed = headless.disk;
    WriteInstalledWithPartitions(installed, c.entries);
    if (c.signature) installed.Sector(0)[kDiskSignatureOffset + 1] = 0x34;
    // Taken before the tool starts, so a write made at any time during the refused case shows up
    // in the comparison.
    const std::vector<std::uint8_t> before(installed.Bytes().begin(), installed.Bytes().end());
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.PushAlt('i');
    // The click selects the row that '>' then moves, so the order of `rows` is also the order of
    // the new entries.
    for (int row : c.rows) screen.PushClick(kOldListX, kListY + row).PushChar('>');
    screen.PushChar('o');
    if (!c.fits) {
      screen.Then([&] {
        EXPECT_TRUE(screen.Find("Primary partitiontable is full!"));
        EXPECT_TRUE(screen.Find("Information"));
        screen.PushKey(tui::Key::Enter);
      });
      // The refusal must lead back to the open dialog, which Esc then closes so that the tool can
      // quit.
      screen.Then([&] {
        ASSERT_NE(dynamic_cast<InstallDialog*>(tool.Desktop().Current()), nullptr);
        EXPECT_FALSE(screen.Find("Activate Boot-Manager now?"));
        screen.PushKey(tui::Key::Esc);
      });
    } else {
      // The warning comes before the activation question and needs an Enter of its own; without it
      // the 'y' below would meet the wrong box.
      if (c.warned) {
        screen.Then([&] {
          EXPECT_TRUE(screen.Find("1B8h"));
          screen.PushKey(tui::Key::Enter);
        });
      }
      screen.Then([&] {
        EXPECT_FALSE(screen.Find("Save Bootsector")) << "no file on an installed disk";
        EXPECT_FALSE(screen.Find("1B8h"));
        EXPECT_TRUE(screen.Find("Activate Boot-Manager now?"));
        screen.PushChar('y');
      });
    }
    EXPECT_TRUE(QuitAfterSteps(headless));
    const std::vector<std::uint8_t> after(installed.Bytes().begin(), installed.Bytes().end());
    if (!c.fits) {
      EXPECT_EQ(after, before) << "none is taken";
      EXPECT_EQ(Items(tool.PrimaryList).size(), static_cast<std::size_t>(c.entries));
      continue;
    }
    // The old entries stay and each moved slot adds one: 3 entries and slots {4, 3} give 5.
    const int n = c.entries + static_cast<int>(c.slots.size());
    EXPECT_EQ(Items(tool.PrimaryList).size(), static_cast<std::size_t>(n));
    MbrSector mbr{};
    std::copy_n(after.begin(), kSectorSize, mbr.begin());
    MbrSector old{};
    std::copy_n(before.begin(), kSectorSize, old.begin());
    ProgramSectors program{};
    std::copy_n(after.begin() + kSectorSize, kProgramSize, program.begin());
    EXPECT_EQ(MenuEntryCount(program), n);
    for (std::size_t j = 0; j < c.slots.size(); ++j) {
      // Entry slots count from 0, so with 3 old entries the first new one is entry slot 3. For
      // slots {4, 3} it holds old slot 4, and entry slot 4 holds old slot 3.
      const int entry = c.entries + static_cast<int>(j);
      // The comparison needs the old sector, because the partition's own slot is emptied by the
      // move.
      EXPECT_TRUE(std::ranges::equal(BootEntrySlot(mbr, entry), PartitionSlot(old, c.slots[j])))
          << "entry slot " << entry;
      EXPECT_EQ(PartitionSlot(mbr, c.slots[j])[kEntryType], kTypeEmpty);
    }
    // Slot 1 was not moved and must come through byte for byte.
    EXPECT_TRUE(std::ranges::equal(PartitionSlot(mbr, 1), PartitionSlot(old, 1)));
  }
}

TEST_F(InstallDialogTest, SlotTwoOfAnInstalledDiskMovesOnlyWhenItIsAPartitionOfItsOwn) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "the menu's copy of entry 2" : "a partition of its own");
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& installed = headless.disk;
    WriteInstalledTrack(installed, {{0x06, 100, "One"}, {0x07, 200, "Two"}});
    auto sector1 = installed.Sector(0);
    auto slot2 = sector1.subspan(kLastBootSlotOffset, kPartitionEntrySize);
    // Entry 2 lies one entry size into the boot entry table, as that table counts from 0.
    std::copy_n(sector1.begin() + kBootEntryTableOffset + kPartitionEntrySize, kPartitionEntrySize,
                slot2.begin());
    // The active flag is set on the copy too, so the copy must be recognised without relying on
    // equal flag bytes.
    slot2[kEntryBootFlag] = kActiveFlag;
    // A different first sector is enough to make it another partition, even though type and sector
    // count still match entry 2.
    if (!copy) Store32(slot2, kEntryFirstSector, 55);
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.PushAlt('i');
    screen.PushClick(kOldListX, kListY + 1).PushChar('>');
    screen.Then([&] {
      // The box appears just for the copy, so Enter is pushed only then; otherwise it would reach
      // the dialog itself.
      EXPECT_EQ(screen.Find("That makes no sense!").has_value(), copy);
      if (copy) screen.PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      auto* dialog = dynamic_cast<InstallDialog*>(tool.Desktop().Current());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(Items(dialog->NewTableList).size(), copy ? 0u : 1u);
      screen.PushKey(tui::Key::Esc);
    });
    EXPECT_TRUE(QuitAfterSteps(headless));
  }
}

}  // namespace
}  // namespace torvik::testing
