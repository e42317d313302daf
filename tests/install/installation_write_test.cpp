// Writing a new installation: sectors 2 to 4 first, sector 1 only after
// them, so that a failure at any transfer leaves the old loader in force or
// the new one with its menu.
#include "install/installation_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "disk/fault_device.h"
#include "disk/memory_device.h"

namespace torvik {
namespace {

// A failed sector 1 puts the old sectors 2 to 4 back, so that the track is
// as it was; a failure of that too leaves the new menu there.
TEST(InstallationWrite, ProgramFirstThenSectorOneAndNothingAfterAFailure) {
  struct Case {
    std::vector<int> failingTransfers;
    bool programLands;
    bool mbrLands;
    std::size_t transfers;
  };
  const Case cases[] = {
      {{}, true, true, 2},
      {{0}, false, false, 1},
      {{1}, false, false, 3},
      {{1, 2}, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "failing transfers " << c.failingTransfers.size()
                                      << (c.failingTransfers.empty() ? 0 : c.failingTransfers[0]));
    MemoryDevice disk(DiskGeometry{0, 0, 17});
    std::ranges::fill(disk.Bytes(), 0x11);
    FaultInjectingDevice faults(disk);
    for (const int failing : c.failingTransfers) {
      FaultRule rule;
      rule.match.ordinal = static_cast<std::size_t>(failing);
      rule.status = 0x03;
      faults.AddFault(rule);
    }
    MbrSector mbr;
    mbr.fill(0xA1);
    ProgramSectors program;
    program.fill(0xB2);

    ProgramSectors previous;
    previous.fill(0x11);
    const InstallationWriteResult result = WriteInstallation(faults, mbr, program, previous);
    const int firstFailing = c.failingTransfers.empty() ? -1 : c.failingTransfers[0];

    ASSERT_GE(faults.Calls().size(), 1u);
    EXPECT_EQ(faults.Calls()[0].op, TransferOp::Write);
    EXPECT_EQ(faults.Calls()[0].sectorByte, kProgramFirstSector);
    EXPECT_EQ(faults.Calls()[0].count, kProgramSectorCount);
    EXPECT_EQ(faults.TransferCount(), c.transfers)
        << "nothing follows a failed write of the program";
    if (faults.TransferCount() == 2) {
      EXPECT_EQ(faults.Calls().back().sectorByte, kMbrSectorNumber);
      EXPECT_EQ(faults.Calls().back().count, 1);
    }
    if (faults.TransferCount() == 3) {
      EXPECT_EQ(faults.Calls().back().sectorByte, kProgramFirstSector);
      EXPECT_EQ(faults.Calls().back().count, kProgramSectorCount);
    }
    EXPECT_EQ(result.ProgramStatus, firstFailing == 0 ? 0x03 : 0);
    EXPECT_EQ(result.MbrWritten, firstFailing != 0);
    EXPECT_EQ(result.MbrStatus, firstFailing == 1 ? 0x03 : 0);
    EXPECT_EQ(result.Restored, firstFailing == 1);
    EXPECT_EQ(result.RestoreStatus, c.failingTransfers.size() == 2 ? 0x03 : 0);
    EXPECT_EQ(result.Succeeded(), firstFailing < 0);

    const auto bytes = disk.Bytes();
    const std::uint8_t sector1 = c.mbrLands ? 0xA1 : 0x11;
    const std::uint8_t sectors2to4 = c.programLands ? 0xB2 : 0x11;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + kSectorSize,
                            [&](auto b) { return b == sector1; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + kSectorSize, bytes.begin() + 4 * kSectorSize,
                            [&](auto b) { return b == sectors2to4; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + 4 * kSectorSize, bytes.end(),
                            [](auto b) { return b == 0x11; }));
  }
}

}  // namespace
}  // namespace torvik
