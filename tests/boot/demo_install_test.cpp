// The demo composer leaves the track as an installation would: bootable
// slots become boot entries in slot order with menu lines named by type, the
// table keeps the others with an extended partition in slot 1 and slot 2 free.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boot/boot_images.h"
#include "boot/demo_install.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

struct ComposeCase {
  std::vector<std::uint8_t> types;          // slots 1 to 4
  std::vector<int> expectedEntries;         // old slot numbers, in menu order
  std::vector<std::uint8_t> expectedTypes;  // table afterwards, slots 1 to 4
  std::vector<std::string> expectedNames;
};

std::string Describe(const std::vector<std::uint8_t>& types) {
  std::string text;
  for (auto t : types) text += std::to_string(t) + " ";
  return text;
}

TEST(DemoInstall, ComposesEntriesMenuAndTable) {
  const ComposeCase cases[] = {
      {{0x04, 0x05, 0x00, 0x00}, {1}, {0x05, 0x00, 0x00, 0x00}, {" FAT 16"}},
      {{0x06, 0x05, 0x07, 0x00}, {1, 3}, {0x05, 0x00, 0x00, 0x00}, {" BIGDOS", " HPFS/NTFS"}},
      {{0x06, 0x07, 0x00, 0x00}, {1, 2}, {0x00, 0x00, 0x00, 0x00}, {" BIGDOS", " HPFS/NTFS"}},
      // A dummy stays in the table and leaves slot 2 for an empty slot 4.
      {{0x05, 0xFF, 0x06, 0x00}, {3}, {0x05, 0x00, 0x00, 0xFF}, {" BIGDOS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("slot types " + Describe(c.types));
    MbrSector sector1{};
    for (int i = 1; i <= 4; ++i) {
      auto slot = PartitionSlot(sector1, i);
      slot[kEntryType] = c.types[static_cast<std::size_t>(i - 1)];
      if (slot[kEntryType] != 0)
        slot[kEntryFirstSector] = static_cast<std::uint8_t>(i);  // marks the slot
    }
    sector1[kSignatureOffset] = kBootSignature0;
    sector1[kSignatureOffset + 1] = kBootSignature1;

    const InstalledTrack track = ComposeInstalledTrack(sector1);
    ASSERT_EQ(track.entries, static_cast<int>(c.expectedEntries.size()));
    for (int k = 0; k < track.entries; ++k) {
      const auto entry = BootEntrySlot(track.mbr, k);
      const auto old = PartitionSlot(sector1, c.expectedEntries[static_cast<std::size_t>(k)]);
      EXPECT_TRUE(std::equal(entry.begin(), entry.end(), old.begin())) << "entry " << k;
      const auto line = MenuLine(track.program, k + 1);
      const std::string name(line.begin() + kLineNameOffset, line.begin() + kLineBlankAfterName);
      const auto& want = c.expectedNames[static_cast<std::size_t>(k)];
      EXPECT_EQ(name, want + std::string(kLineNameSize - want.size(), ' '));
      EXPECT_EQ(line[0], kFrameVertical);
      EXPECT_EQ(line[kLineFrameRight], kFrameVertical);
      EXPECT_EQ(line[kLineTerminator], 0);
    }
    EXPECT_EQ(BootEntrySlot(track.mbr, track.entries)[kEntryType], 0);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(PartitionSlot(track.mbr, i)[kEntryType],
                c.expectedTypes[static_cast<std::size_t>(i - 1)])
          << "slot " << i;
    }
    EXPECT_EQ(MenuLine(track.program, track.entries + 1)[0], kFrameBottomLeft);
    EXPECT_EQ(MenuLine(track.program, track.entries + 2)[0], 0);
    EXPECT_EQ(MenuLine(track.program, kMenuClosingLine)[0], 0);
    EXPECT_TRUE(std::equal(track.program.begin() + kTailCodeOffset, track.program.end(),
                           BootMenuProgram.begin() + kTailCodeOffset))
        << "the code behind the longest menu as carried";
    EXPECT_EQ(track.mbr[kSignatureOffset], kBootSignature0);
    EXPECT_TRUE(IsInstalled(track.mbr, track.program));
  }
}

}  // namespace
}  // namespace torvik
