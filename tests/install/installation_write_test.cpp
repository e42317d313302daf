// Writing a new installation: sectors 2 to 4 first, sector 1 only after
// them, and whatever failed put back, so that a failure at any transfer
// leaves the old loader in force or the new one with its menu.
#include "install/installation_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/doubles/fault_device.h"
#include "tests/doubles/memory_device.h"

namespace torvik {
namespace {

constexpr std::uint8_t kOld = 0x11, kNewMbr = 0xA1, kNewProgram = 0xB2;

struct Failure {
  std::size_t transfer;  // ordinal of the failing transfer
  bool lands;            // the write lands and still fails, as when its flush fails
};

// A write that fails is put back whether or not it landed: a failed flush
// is a failed write. Sector 1 goes back before sectors 2 to 4, and when it
// cannot, the new menu stays beside whichever sector 1 the disk holds.
TEST(InstallationWrite, EveryFailureEndsInTheOldTrackOrABootableMix) {
  struct Case {
    const char* what;
    std::vector<Failure> failures;
    std::size_t transfers;
    std::uint8_t sector1;
    std::uint8_t sectors2to4;
  };
  const Case cases[] = {
      {"no failure", {}, 2, kNewMbr, kNewProgram},
      {"sectors 2 to 4 refused", {{0, false}}, 2, kOld, kOld},
      {"sectors 2 to 4 landed, flush failed", {{0, true}}, 2, kOld, kOld},
      {"sectors 2 to 4 and their putting back refused", {{0, false}, {1, false}}, 2, kOld, kOld},
      {"sectors 2 to 4 landed, not put back", {{0, true}, {1, false}}, 2, kOld, kNewProgram},
      {"sector 1 refused", {{1, false}}, 4, kOld, kOld},
      {"sector 1 landed, flush failed", {{1, true}}, 4, kOld, kOld},
      {"sector 1 landed, not put back", {{1, true}, {2, false}}, 3, kNewMbr, kNewProgram},
      {"sector 1 refused twice", {{1, false}, {2, false}}, 3, kOld, kNewProgram},
      {"sectors 2 to 4 not put back", {{1, false}, {3, false}}, 4, kOld, kNewProgram},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDevice disk(DiskGeometry{0, 0, 17});
    std::ranges::fill(disk.Bytes(), kOld);
    FaultInjectingDevice faults(disk);
    for (const Failure& failure : c.failures) {
      FaultRule rule;
      rule.match.ordinal = failure.transfer;
      rule.status = 0x03;
      rule.passThrough = failure.lands;
      faults.AddFault(rule);
    }
    MbrSector mbr, previousMbr;
    mbr.fill(kNewMbr);
    previousMbr.fill(kOld);
    ProgramSectors program, previous;
    program.fill(kNewProgram);
    previous.fill(kOld);

    const InstallationWriteResult result =
        WriteInstallation(faults, mbr, program, previousMbr, previous);

    EXPECT_EQ(faults.TransferCount(), c.transfers);
    ASSERT_GE(faults.Calls().size(), 1u);
    for (const TransferCall& call : faults.Calls()) EXPECT_EQ(call.op, TransferOp::Write);
    EXPECT_EQ(faults.Calls()[0].sectorByte, kProgramFirstSector) << "the program goes first";
    EXPECT_EQ(faults.Calls()[0].count, kProgramSectorCount);
    EXPECT_EQ(result.Succeeded(), c.failures.empty());

    const auto bytes = disk.Bytes();
    const auto all = [](auto from, auto to, std::uint8_t value) {
      return std::all_of(from, to, [value](std::uint8_t b) { return b == value; });
    };
    EXPECT_TRUE(all(bytes.begin(), bytes.begin() + kSectorSize, c.sector1));
    EXPECT_TRUE(all(bytes.begin() + kSectorSize, bytes.begin() + 4 * kSectorSize, c.sectors2to4));
    EXPECT_TRUE(all(bytes.begin() + 4 * kSectorSize, bytes.end(), kOld));
  }
}

}  // namespace
}  // namespace torvik
