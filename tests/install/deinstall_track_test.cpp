// The writes of deinstallation on a small disk whose every byte tells where
// it lies, so that a misplaced or missing write shows in the sector it hit.

#include "install/deinstall_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/doubles/fault_device.h"
#include "tests/doubles/memory_device.h"
#include "tests/track_fixture.h"
#include "tests/install/deinstalled_image.h"

namespace torvik {
namespace {

using testing::kSmallDisk;

// The lower four bits run from 1 to 11, so no byte is zero and a cleared sector cannot pass for an
// untouched one. The upper four bits carry the sector's number from 0: byte 1030 lies in sector 2
// and gets 2 x 16 + 1030 % 11 + 1 = 40.
std::uint8_t PatternByte(std::size_t i) {
  return static_cast<std::uint8_t>(i / 512 * 16 + i % 11 + 1);
}

class DeinstallTrackTest : public ::testing::Test {
 protected:
  DeinstallTrackTest() {
    auto bytes = disk.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = PatternByte(i);
    saved.fill(0x5A);
    saved[kSignatureOffset] = kBootSignature0;
    saved[kSignatureOffset + 1] = kBootSignature1;
    before.assign(bytes.begin(), bytes.end());
  }

  // The kept sectors are numbered from 1, as the BIOS counts them; they are those whose clearing
  // failed and which must still hold the pattern.
  void ExpectDisk(bool mbrRestored, const std::vector<int>& keptSectors) {
    testing::ExpectSameSectors(disk.Bytes(),
                               testing::DeinstalledImage(before, saved, mbrRestored, keptSectors));
  }

  // Declared before the fault device, which is built over it. DeinstallTrack writes through that
  // device, while the tests fill and compare the bytes here directly.
  MemoryDevice disk{kSmallDisk};
  FaultInjectingDevice faults{disk};
  MbrSector saved{};
  std::vector<std::uint8_t> before;
};

TEST_F(DeinstallTrackTest, RestoresSectorOneThenClearsTwoToFiveOneAtATime) {
  const DeinstallResult result = DeinstallTrack(faults, saved);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.MbrStatus, 0);
  EXPECT_TRUE(result.ClearFailures.empty());
  ExpectDisk(true, {});

  // The final image cannot show the order of the writes, so the call log does. Sector 1 must go
  // first, since a failure there has to leave the others alone.
  const auto& calls = faults.Calls();
  ASSERT_EQ(calls.size(), 5u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "write " << i);
    EXPECT_EQ(calls[i].op, TransferOp::Write);
    EXPECT_EQ(calls[i].drive, 0x80);
    EXPECT_EQ(calls[i].head, 0);
    EXPECT_EQ(calls[i].cylinderByte, 0);
    EXPECT_EQ(calls[i].sectorByte, i + 1);
    EXPECT_EQ(calls[i].count, 1);
  }
}

// Counting down from 255 leaves 1 and 0 in the last two bytes, so this sector carries no boot
// signature.
TEST_F(DeinstallTrackTest, TheSectorIsWrittenAsItIsWithoutLookingAtIt) {
  // Not even the signature is the write's business: that test comes before.
  for (std::size_t i = 0; i < saved.size(); ++i)
    saved[i] = static_cast<std::uint8_t>(255 - i % 256);
  EXPECT_TRUE(DeinstallTrack(faults, saved).Succeeded());
  ExpectDisk(true, {});
}

TEST_F(DeinstallTrackTest, AFailedFirstWriteClearsNothing) {
  struct Case {
    const char* name;
    std::uint8_t status;
    bool readOnly;
  };
  for (const Case c : {Case{"refused by the host", BiosStatus::kWriteFailed, false},
                       Case{"sector not found", BiosStatus::kSectorNotFound, false},
                       Case{"read-only disk", BiosStatus::kWriteProtected, true}}) {
    SCOPED_TRACE(c.name);
    faults.ClearFaults();
    faults.ClearLog();
    disk.SetReadOnly(c.readOnly);
    // The read-only disk refuses by itself with its own status and needs no injected fault.
    if (!c.readOnly)
      faults.AddFault({.match = {.op = TransferOp::Write, .sectorByte = 1}, .status = c.status});

    const DeinstallResult result = DeinstallTrack(faults, saved);

    EXPECT_FALSE(result.MbrRestored());
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.MbrStatus, c.status);
    EXPECT_TRUE(result.ClearFailures.empty());
    EXPECT_EQ(faults.TransferCount(), 1u) << "no sector behind the loader is touched";
    EXPECT_EQ(faults.AttemptsPerTransfer().front(), kTransferAttempts);
    ExpectDisk(false, {});
  }
}

TEST_F(DeinstallTrackTest, AFailedClearingGoesOnWithTheOtherSectors) {
  struct Case {
    std::vector<int> failing;
  };
  const Case cases[] = {{{2}}, {{3}}, {{4}}, {{5}}, {{2, 4}}, {{2, 3, 4, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.failing));
    // The case before has cleared sectors; without this, a sector meant to be kept would already
    // be zero.
    std::ranges::copy(before, disk.Bytes().begin());
    faults.ClearFaults();
    faults.ClearLog();
    for (int s : c.failing) {
      // Each sector fails with its own status, 0x42 for sector 2 up to 0x45 for sector 5, so a
      // status filed under the wrong sector shows.
      faults.AddFault(
          {.match = {.op = TransferOp::Write, .sectorByte = static_cast<std::uint8_t>(s)},
           .status = static_cast<std::uint8_t>(0x40 + s)});
    }

    const DeinstallResult result = DeinstallTrack(faults, saved);

    EXPECT_TRUE(result.MbrRestored());
    EXPECT_FALSE(result.Succeeded());
    ASSERT_EQ(result.ClearFailures.size(), c.failing.size());
    for (std::size_t i = 0; i < c.failing.size(); ++i) {
      EXPECT_EQ(result.ClearFailures[i].Sector, c.failing[i]);
      EXPECT_EQ(result.ClearFailures[i].Status, 0x40 + c.failing[i]);
    }
    // Five even where writes failed: a transfer counts once, however many attempts it took.
    EXPECT_EQ(faults.TransferCount(), 5u);
    ExpectDisk(true, c.failing);
  }
}

TEST_F(DeinstallTrackTest, AClearingThatSucceedsOnARetryCountsAsCleared) {
  faults.AddFault(
      {.match = {.op = TransferOp::Write, .sectorByte = 3}, .firstAttempt = 1, .lastAttempt = 4});
  const DeinstallResult result = DeinstallTrack(faults, saved);
  EXPECT_TRUE(result.Succeeded());
  // Sector 3 is the third transfer. The fault covers its attempts 1 to 4 and the fifth gets
  // through, so the refusals leave no trace in the result.
  EXPECT_EQ(faults.AttemptsPerTransfer(), (std::vector<int>{1, 1, 5, 1, 1}));
  ExpectDisk(true, {});
}

}  // namespace
}  // namespace torvik
