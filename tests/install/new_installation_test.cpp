// A new installation built in memory: the chosen partitions become boot
// entries in list order, the partition table is rearranged around them, and
// the menu gets one line per entry named by its type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boot/boot_images.h"
#include "install/menu_lines.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// Sector 1 of a disk without the boot manager: slot i of type types[i - 1],
// its first-sector field set to i so that the slot can be traced wherever it
// goes, and loader bytes that must not survive the installation.
MbrSector DiskWithTypes(const std::vector<std::uint8_t>& types) {
  MbrSector sector{};
  std::fill(sector.begin(), sector.begin() + kPartitionTableOffset, 0xE5);
  for (int i = 1; i <= kPartitionSlotCount; ++i) {
    auto slot = PartitionSlot(sector, i);
    slot[kEntryType] = types[static_cast<std::size_t>(i - 1)];
    if (slot[kEntryType] != kTypeEmpty) {
      slot[kEntryBootFlag] = i == 1 ? kActiveFlag : 0;
      slot[kEntryFirstSector] = static_cast<std::uint8_t>(i);
      slot[kEntrySectorCount] = 0x40;
    }
  }
  sector[kSignatureOffset] = kBootSignature0;
  sector[kSignatureOffset + 1] = kBootSignature1;
  return sector;
}

std::string Name(const ProgramSectors& program, int line) {
  const auto bytes = MenuLine(program, line);
  std::string name(bytes.begin() + kLineNameOffset, bytes.begin() + kLineBlankAfterName);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string Describe(const std::vector<std::uint8_t>& types, const std::vector<int>& chosen) {
  std::string text = "types";
  for (auto t : types) text += " " + std::to_string(t);
  text += ", moved";
  for (int i : chosen) text += " " + std::to_string(i);
  return text;
}

struct InstallCase {
  std::vector<std::uint8_t> types;  // partition slots 1 to 4 before
  std::vector<int> chosen;          // slots moved to the right list, in order
  std::vector<int> tableAfter;      // old slot in each partition slot after; 0 = empty
  std::vector<std::string> names;   // menu lines 1.., one per chosen slot
};

TEST(NewInstallation, EntriesTableAndMenuOfTheWorkedCases) {
  const InstallCase cases[] = {
      {{0x04, 0x05, 0x00, 0x00}, {1}, {2, 0, 0, 0}, {" FAT 16"}},
      {{0x04, 0x07, 0x05, 0x00}, {2, 1}, {3, 0, 0, 0}, {" HPFS/NTFS", " FAT 16"}},
      // Step 1 takes slot 4 although it is not extended.
      {{0x06, 0x07, 0x00, 0x02}, {2}, {4, 0, 0, 1}, {" HPFS/NTFS"}},
      // Steps 1 and 2 exchange empty slots; step 3 vacates slot 2.
      {{0x06, 0x83, 0x00, 0x00}, {1}, {0, 0, 0, 2}, {" BIGDOS"}},
      {{0x06, 0x00, 0x00, 0x05}, {1}, {4, 0, 0, 0}, {" BIGDOS"}},
      {{0x01, 0x04, 0x06, 0x07},
       {1, 2, 3, 4},
       {0, 0, 0, 0},
       {" FAT 12", " FAT 16", " BIGDOS", " HPFS/NTFS"}},
      // The third and then the first: the menu shows the third first.
      {{0x06, 0x00, 0x07, 0x00}, {3, 1}, {0, 0, 0, 0}, {" HPFS/NTFS", " BIGDOS"}},
      // Slot 2 still occupied after the three steps (slot 4 was filled by
      // step 1): it moves to the empty slot 3.
      {{0x06, 0x83, 0x07, 0x0B}, {3}, {4, 0, 2, 1}, {" HPFS/NTFS"}},
      {{0x06, 0x05, 0x07, 0x0B}, {3}, {2, 0, 1, 4}, {" HPFS/NTFS"}},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(Describe(c.types, c.chosen));
    const MbrSector before = DiskWithTypes(c.types);
    MbrSector mbr{};
    BuildNewMbr(MbrLoader, before, c.chosen, mbr);
    ProgramSectors program{};
    BuildMenuProgram(BootMenuProgram, mbr, program);

    const int n = static_cast<int>(c.chosen.size());
    for (int k = 0; k < kBootEntryCount; ++k) {
      const auto entry = BootEntrySlot(mbr, k);
      if (k < n) {
        const auto old = PartitionSlot(before, c.chosen[static_cast<std::size_t>(k)]);
        EXPECT_TRUE(std::ranges::equal(entry, old)) << "boot entry slot " << k;
      } else {
        EXPECT_TRUE(std::ranges::all_of(entry, [](auto b) { return b == 0; }))
            << "boot entry slot " << k << " keeps the image's zeros";
      }
    }
    for (int i = 1; i <= kPartitionSlotCount; ++i) {
      const int from = c.tableAfter[static_cast<std::size_t>(i - 1)];
      const auto slot = PartitionSlot(mbr, i);
      if (from == 0) {
        EXPECT_TRUE(std::ranges::all_of(slot, [](auto b) { return b == 0; })) << "slot " << i;
      } else {
        EXPECT_TRUE(std::ranges::equal(slot, PartitionSlot(before, from)))
            << "slot " << i << " holds old slot " << from;
      }
    }
    EXPECT_TRUE(
        std::equal(MbrLoader.begin(), MbrLoader.begin() + kBootEntryTableOffset, mbr.begin()))
        << "the loader code comes from the image";
    EXPECT_TRUE(HasBootSignature(mbr));

    for (int line = 1; line <= n; ++line) {
      EXPECT_EQ(Name(program, line), c.names[static_cast<std::size_t>(line - 1)]) << line;
      const auto bytes = MenuLine(program, line);
      EXPECT_EQ(bytes[kLineFrameLeft], kFrameVertical);
      EXPECT_TRUE(std::all_of(bytes.begin() + 1, bytes.begin() + kLineNameOffset + 1, [](auto b) {
        return b == ' ';
      })) << "bytes 1 to 5 blank: the marker goes over 2 to 4, type names begin with a blank";
      EXPECT_EQ(bytes[kLineBlankAfterName], ' ');
      EXPECT_EQ(bytes[kLineFrameRight], kFrameVertical);
      EXPECT_EQ(bytes[kLineTerminator], 0);
    }
    const auto bottom = MenuLine(program, n + 1);
    EXPECT_EQ(bottom[kLineFrameLeft], kFrameBottomLeft);
    EXPECT_TRUE(std::all_of(bottom.begin() + 1, bottom.begin() + kLineFrameRight,
                            [](auto b) { return b == kFrameHorizontal; }));
    EXPECT_EQ(bottom[kLineFrameRight], kFrameBottomRight);
    EXPECT_EQ(bottom[kLineTerminator], 0);
    EXPECT_EQ(MenuLine(program, n + 2)[0], 0);
    EXPECT_EQ(MenuLine(program, kMenuClosingLine)[0], 0);
    EXPECT_TRUE(std::equal(BootMenuProgram.begin(),
                           BootMenuProgram.begin() + kMenuLine0Offset + kMenuLineSize,
                           program.begin()))
        << "code, variables, frame, title, year line and separator stay the image's";
    EXPECT_EQ(MenuEntryCount(program), n);
  }
}

TEST(NewInstallation, BuildingTwiceGivesTheSameBytes) {
  const MbrSector before = DiskWithTypes({0x06, 0x05, 0x07, 0x00});
  const std::vector<int> chosen = {3, 1};
  MbrSector first{};
  MbrSector second{};
  second.fill(0x77);
  BuildNewMbr(MbrLoader, before, chosen, first);
  BuildNewMbr(MbrLoader, before, chosen, second);
  EXPECT_EQ(first, second);
  ProgramSectors menuA{};
  ProgramSectors menuB{};
  menuB.fill(0x77);
  BuildMenuProgram(BootMenuProgram, first, menuA);
  BuildMenuProgram(BootMenuProgram, second, menuB);
  EXPECT_EQ(menuA, menuB);
}

TEST(MenuLines, ClosingAFullMenuAndCountingEntries) {
  ProgramSectors program = BootMenuProgram;
  EXPECT_EQ(MenuEntryCount(program), 0) << "the carried image has no entries";
  for (int k = 1; k <= kBootEntryCount; ++k) MakeEntryLine(MenuLine(program, k), " X");
  CloseMenu(program, kBootEntryCount);
  EXPECT_EQ(MenuLine(program, 14)[0], kFrameBottomLeft);
  EXPECT_EQ(program[0x551], 0);
  EXPECT_EQ(MenuEntryCount(program), kBootEntryCount);

  MenuLine(program, 4)[0] = 0;
  EXPECT_EQ(MenuEntryCount(program), 3) << "a line whose byte 0 is zero ends the menu";

  ProgramSectors longName{};
  MakeEntryLine(MenuLine(longName, 1), std::string(60, 'N'));
  EXPECT_EQ(MenuLine(longName, 1)[kLineBlankAfterName], ' ') << "a name is cut at 40";
  EXPECT_EQ(MenuLine(longName, 1)[kLineFrameRight], kFrameVertical);
}

}  // namespace
}  // namespace torvik
