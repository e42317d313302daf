// The warnings before the question: a disk signature the new table takes
// the place of, and another program's data in sectors 2 to 4.
#include "install/install_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/boot_images.h"
#include "disk_format/bytes.h"

namespace torvik {
namespace {

// Each test builds its sectors in memory and checks the answer for them, with no disk involved.
// Two of the tests hand InstallWarnings everything in one aggregate and compare the returned texts
// by count and position. The first varies the disk signature, the program sectors and the number
// of entries while the partition's start stays consistent; the second keeps those quiet and varies
// only the start address, so a warning can be traced to its cause. The last test asks
// HasDiskSignature directly. Each case starts from a fresh sector, so nothing carries over.
enum class Sectors2To4 { Zeros, BootMenu, Foreign, ForeignFarIn };

struct WarningCase {
  const char* what;
  bool installed;
  int existing;
  // Number of partitions to add. Entry slots count from 0, so 10 existing and 2 chosen fill slots
  // 0 to 11, while 11 and 2 reach slot 12.
  int chosen;
  bool signature;
  Sectors2To4 program;
  // Order matters: the signature warning comes before the one about the foreign program.
  std::vector<const char*> expected;
};

TEST(InstallWarnings, EachWarningOnTheRightDisksOnly) {
  const WarningCase cases[] = {
      {"plain disk, nothing to lose", false, 0, 1, false, Sectors2To4::Zeros, {}},
      {"plain disk with a disk signature",
       false,
       0,
       1,
       true,
       Sectors2To4::Zeros,
       {kDiskSignatureWarning}},
      {"plain disk with a second stage",
       false,
       0,
       2,
       false,
       Sectors2To4::Foreign,
       {kForeignProgramWarning}},
      {"foreign byte deep in sector 4",
       false,
       0,
       1,
       false,
       Sectors2To4::ForeignFarIn,
       {kForeignProgramWarning}},
      {"both",
       false,
       0,
       4,
       true,
       Sectors2To4::Foreign,
       {kDiskSignatureWarning, kForeignProgramWarning}},
      {"an old boot menu is not foreign", false, 0, 1, false, Sectors2To4::BootMenu, {}},
      {"installed, signature, entries end at slot 11",
       true,
       10,
       2,
       true,
       Sectors2To4::BootMenu,
       {}},
      {"installed, signature, an entry reaches slot 12",
       true,
       11,
       2,
       true,
       Sectors2To4::BootMenu,
       {kDiskSignatureWarning}},
      {"installed, slot 12 reached, no signature", true, 12, 1, false, Sectors2To4::BootMenu, {}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.what);
    MbrSector current = MbrLoader;
    // Slot 1: a partition at cylinder 1 whose two forms agree.
    auto slot1 = PartitionSlot(current, 1);
    slot1[kEntryStartHead] = 0;
    slot1[kEntryStartSector] = 1;
    slot1[kEntryStartCylinder] = 1;
    slot1[kEntryType] = 0x06;
    // With 16 heads of 63 sectors, cylinder 1 begins at sector 1008, which is what the CHS bytes
    // 1/0/1 say too. A mismatch would add a warning that no case here expects.
    Store32(slot1, kEntryFirstSector, 16 * 63);
    // One nonzero byte is enough to make a signature. The image's own bytes must be zero here, or
    // the cases without a signature would fail.
    if (c.signature) current[kDiskSignatureOffset + 3] = 0x5A;
    ProgramSectors program{};
    if (c.program == Sectors2To4::BootMenu) program = BootMenuProgram;
    if (c.program == Sectors2To4::Foreign) program[0] = 0xEB;
    // The very last byte, so a scan that stops early would miss it.
    if (c.program == Sectors2To4::ForeignFarIn) program[kProgramSize - 1] = 1;
    // Parentheses, not braces: this makes `chosen` elements, each naming slot 1.
    const std::vector<int> slots(static_cast<std::size_t>(c.chosen), 1);
    const DiskGeometry geometry{.MaxCylinder = 40, .MaxHead = 15, .MaxSector = 63};
    const auto warnings =
        InstallWarnings({current, program, c.installed, c.existing, slots, geometry});
    ASSERT_EQ(warnings.size(), c.expected.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i], c.expected[i]);
  }
}

TEST(InstallWarnings, APartitionNotReadByItsStartFieldsIsNamed) {
  struct Case {
    const char* what;
    std::uint16_t cylinder;  // start address written into the CHS fields
    std::uint8_t head, sector;
    std::uint32_t firstSector;
    MenuRead read;
  };
  const DiskGeometry geometry{.MaxCylinder = 1022, .MaxHead = 15, .MaxSector = 63};
  // 2/0/1 is sector 2 * 16 * 63 = 2016. The third case keeps those fields but starts at 32130, so
  // they point elsewhere. Sector 20,000,000 lies in cylinder 19841, far past 1023.
  const Case cases[] = {
      {"fields and linear start agree", 2, 0, 1, 2 * 16 * 63, MenuRead::ByStartFields},
      // sfdisk's 0/32/33 for sector 2048: the same sector by arithmetic, but
      // no BIOS with 16 heads has head 32.
      {"fields for 255 heads, head beyond the BIOS's", 0, 32, 33, 2048,
       MenuRead::FieldsUnaddressable},
      {"fields made under another geometry", 2, 0, 1, 2 * 255 * 63, MenuRead::FieldsElsewhere},
      {"start past cylinder 1023", 1023, 15, 63, 20'000'000, MenuRead::BeyondChsReach},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MbrSector current = MbrLoader;
    auto slot3 = PartitionSlot(current, 3);
    slot3[kEntryStartHead] = c.head;
    // The sector byte carries cylinder bits 8 and 9 in its top two bits: 1023 with sector 63 packs
    // to 0xFF, and the next line stores the low eight bits.
    slot3[kEntryStartSector] = static_cast<std::uint8_t>(PackSectorByte(c.cylinder, c.sector));
    slot3[kEntryStartCylinder] = static_cast<std::uint8_t>(c.cylinder & 0xFF);
    slot3[kEntryType] = 0x07;
    Store32(slot3, kEntryFirstSector, c.firstSector);
    const ProgramSectors program{};
    const std::vector<int> slots{3};
    const auto warnings = InstallWarnings({current, program, false, 0, slots, geometry});
    const bool warned = c.read != MenuRead::ByStartFields;
    ASSERT_EQ(warnings.size(), warned ? 1u : 0u);
    if (warned) {
      EXPECT_EQ(warnings[0], ReachWarningText(3, 0x07, c.read));
    }
  }
  // The loop takes its expected text from ReachWarningText itself, so only these literals pin the
  // wording.
  EXPECT_EQ(ReachWarningText(3, 0x07, MenuRead::BeyondChsReach),
            "Partition 3 (HPFS/NTFS): beyond CHS reach: boots only with the BIOS disk "
            "extensions. The boot menu reads it through the disk extensions (INT 13h 41h/42h); "
            "where the BIOS has none, it does not boot.");
  EXPECT_EQ(ReachWarningText(1, 0x06, MenuRead::FieldsUnaddressable),
            "Partition 1 (BIGDOS): CHS fields not addressable by the BIOS: read by linear start. "
            "The boot menu reads it through the disk extensions (INT 13h 41h/42h), or by the "
            "C/H/S it computes from the linear start where the BIOS has none.");
}

TEST(InstallWarnings, EveryByteOfTheDiskSignatureCounts) {
  for (std::size_t at = kDiskSignatureOffset; at < kDiskSignatureOffset + kDiskSignatureSize;
       ++at) {
    MbrSector mbr{};
    mbr[at] = 1;
    EXPECT_TRUE(HasDiskSignature(mbr)) << std::hex << at;
  }
  // Both neighbours are set at once, so a range one byte too wide at either end fails.
  MbrSector around{};
  around[kDiskSignatureOffset - 1] = 1;
  around[kDiskSignatureOffset + kDiskSignatureSize] = 1;
  EXPECT_FALSE(HasDiskSignature(around));
}

}  // namespace
}  // namespace torvik
