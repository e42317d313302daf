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

TEST(InstallationWrite, ProgramFirstThenSectorOneAndNothingAfterAFailure) {
  struct Case {
    int failingTransfer;  // -1: none
    bool programLands;
    bool mbrLands;
  };
  for (const Case c : {Case{-1, true, true}, Case{0, false, false}, Case{1, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "failing transfer " << c.failingTransfer);
    MemoryDevice disk(DiskGeometry{0, 0, 17});
    std::ranges::fill(disk.Bytes(), 0x11);
    FaultInjectingDevice faults(disk);
    if (c.failingTransfer >= 0) {
      FaultRule rule;
      rule.match.ordinal = static_cast<std::size_t>(c.failingTransfer);
      rule.status = 0x03;
      faults.AddFault(rule);
    }
    MbrSector mbr;
    mbr.fill(0xA1);
    ProgramSectors program;
    program.fill(0xB2);

    const InstallationWriteResult result = WriteInstallation(faults, mbr, program);

    ASSERT_GE(faults.Calls().size(), 1u);
    EXPECT_EQ(faults.Calls()[0].op, TransferOp::Write);
    EXPECT_EQ(faults.Calls()[0].sectorByte, kProgramFirstSector);
    EXPECT_EQ(faults.Calls()[0].count, kProgramSectorCount);
    EXPECT_EQ(faults.TransferCount(), c.failingTransfer == 0 ? 1u : 2u)
        << "nothing follows a failed write of the program";
    if (faults.TransferCount() == 2) {
      EXPECT_EQ(faults.Calls().back().sectorByte, kMbrSectorNumber);
      EXPECT_EQ(faults.Calls().back().count, 1);
    }
    EXPECT_EQ(result.ProgramStatus, c.failingTransfer == 0 ? 0x03 : 0);
    EXPECT_EQ(result.MbrWritten, c.failingTransfer != 0);
    EXPECT_EQ(result.MbrStatus, c.failingTransfer == 1 ? 0x03 : 0);
    EXPECT_EQ(result.Succeeded(), c.failingTransfer < 0);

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
