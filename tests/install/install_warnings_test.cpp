// The warnings before the question: a disk signature the new table takes
// the place of, and another program's data in sectors 2 to 4.
#include "install/install_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/boot_images.h"

namespace torvik {
namespace {

enum class Sectors2To4 { Zeros, BootMenu, Foreign, ForeignFarIn };

struct WarningCase {
  const char* what;
  bool installed;
  int existing;
  int chosen;
  bool signature;
  Sectors2To4 program;
  std::vector<const char*> expected;
};

TEST(InstallWarnings, EachWarningOnTheRightDisksOnly) {
  const WarningCase cases[] = {
      {"plain disk, nothing to lose", false, 0, 1, false, Sectors2To4::Zeros, {}},
      {"plain disk with a disk signature", false, 0, 1, true, Sectors2To4::Zeros,
       {kDiskSignatureWarning}},
      {"plain disk with a second stage", false, 0, 2, false, Sectors2To4::Foreign,
       {kForeignProgramWarning}},
      {"foreign byte deep in sector 4", false, 0, 1, false, Sectors2To4::ForeignFarIn,
       {kForeignProgramWarning}},
      {"both", false, 0, 4, true, Sectors2To4::Foreign,
       {kDiskSignatureWarning, kForeignProgramWarning}},
      {"an old boot menu is not foreign", false, 0, 1, false, Sectors2To4::BootMenu, {}},
      {"installed, signature, entries end at slot 11", true, 10, 2, true, Sectors2To4::BootMenu,
       {}},
      {"installed, signature, an entry reaches slot 12", true, 11, 2, true,
       Sectors2To4::BootMenu, {kDiskSignatureWarning}},
      {"installed, slot 12 reached, no signature", true, 12, 1, false, Sectors2To4::BootMenu, {}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.what);
    MbrSector current = MbrLoader;
    if (c.signature) current[kDiskSignatureOffset + 3] = 0x5A;
    ProgramSectors program{};
    if (c.program == Sectors2To4::BootMenu) program = BootMenuProgram;
    if (c.program == Sectors2To4::Foreign) program[0] = 0xEB;
    if (c.program == Sectors2To4::ForeignFarIn) program[kProgramSize - 1] = 1;
    const std::vector<int> slots(static_cast<std::size_t>(c.chosen), 1);
    const DiskGeometry geometry{.MaxCylinder = 40, .MaxHead = 15, .MaxSector = 63};
    const auto warnings = InstallWarnings({current, program, c.installed, c.existing, slots, geometry});
    ASSERT_EQ(warnings.size(), c.expected.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i], c.expected[i]);
  }
}

TEST(InstallWarnings, EveryByteOfTheDiskSignatureCounts) {
  for (std::size_t at = kDiskSignatureOffset; at < kDiskSignatureOffset + kDiskSignatureSize; ++at) {
    MbrSector mbr{};
    mbr[at] = 1;
    EXPECT_TRUE(HasDiskSignature(mbr)) << std::hex << at;
  }
  MbrSector around{};
  around[kDiskSignatureOffset - 1] = 1;
  around[kDiskSignatureOffset + kDiskSignatureSize] = 1;
  EXPECT_FALSE(HasDiskSignature(around));
}

}  // namespace
}  // namespace torvik
