/*
 * Verifies the test double that answers chosen transfers with a failure status and otherwise hands
 * them to the wrapped disk. Most tests drive it through ReadSectors and WriteSectors, whose
 * retries make a single transfer reach the device up to five times. The double therefore counts on
 * two levels: Calls() logs attempts, while TransferCount() and AttemptsPerTransfer() group them
 * into transfers. A fault can select by operation, sector, ordinal and range of attempts.
 */
#include "tests/doubles/fault_device.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/doubles/memory_device.h"

namespace torvik {
namespace {

constexpr DiskGeometry Small{.MaxCylinder = 19, .MaxHead = 3, .MaxSector = 17};

TEST(FaultInjectingDevice, HitsOnlyTheChosenTransfer) {
  MemoryDevice disk(Small);
  FaultInjectingDevice device(disk);
  // Both conditions must hold, so the later read of sector 2 passes. Without an attempt range the
  // fault hits all five attempts of the matching write.
  device.AddFault({.match = {.op = TransferOp::Write, .sectorByte = 2}, .status = 0xCC});
  std::array<std::uint8_t, 3 * 512> buffer{};
  struct Step {
    TransferOp op;
    std::uint8_t sectorByte;
    std::uint8_t count;
    std::uint8_t status;
    int attempts;
  };
  // The order of a save followed by a reload.
  const Step steps[] = {{TransferOp::Write, 1, 1, 0x00, 1},
                        {TransferOp::Write, 2, 3, 0xCC, 5},
                        {TransferOp::Read, 1, 1, 0x00, 1},
                        {TransferOp::Read, 2, 3, 0x00, 1}};
  for (const Step& s : steps) {
    const std::uint8_t status =
        s.op == TransferOp::Read ? ReadSectors(device, 0x80, 0, 0, s.sectorByte, s.count, buffer)
                                 : WriteSectors(device, 0x80, 0, 0, s.sectorByte, s.count, buffer);
    EXPECT_EQ(status, s.status) << "sector " << int{s.sectorByte};
  }
  // Stops the test before the loop could index past the recorded transfers.
  ASSERT_EQ(device.TransferCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(device.AttemptsPerTransfer()[i], steps[i].attempts) << i;
  // 1 + 5 + 1 + 1 attempts.
  EXPECT_EQ(device.Calls().size(), 8u);
}

TEST(FaultInjectingDevice, CountsRepeatedFailingTransfersSeparately) {
  MemoryDevice disk(Small);
  FaultInjectingDevice device(disk);
  // Only the first three attempts of every transfer fail: a second identical
  // transfer must start counting from 1 again and also need four attempts.
  device.AddFault({.match = {}, .firstAttempt = 1, .lastAttempt = 3, .status = 0x80});
  // Success on attempt 4 closes the first transfer, which is how the identical second request is
  // recognised as a new one.
  std::array<std::uint8_t, 512> buffer{};
  EXPECT_EQ(ReadSectors(device, 0x80, 0, 0, 1, 1, buffer), 0x00);
  EXPECT_EQ(ReadSectors(device, 0x80, 0, 0, 1, 1, buffer), 0x00);
  ASSERT_EQ(device.TransferCount(), 2u);
  EXPECT_EQ(device.AttemptsPerTransfer()[0], 4);
  EXPECT_EQ(device.AttemptsPerTransfer()[1], 4);
}

TEST(FaultInjectingDevice, SelectsByOrdinal) {
  MemoryDevice disk(Small);
  FaultInjectingDevice device(disk);
  // Ordinals count from 0, so this picks the middle of the three reads: 1 + 5 + 1 gives the seven
  // calls.
  device.AddFault({.match = {.ordinal = 1}, .status = 0x04});
  std::array<std::uint8_t, 512> buffer{};
  EXPECT_EQ(ReadSectors(device, 0x80, 0, 0, 1, 1, buffer), 0x00);
  EXPECT_EQ(ReadSectors(device, 0x80, 0, 0, 1, 1, buffer), 0x04);
  EXPECT_EQ(ReadSectors(device, 0x80, 0, 0, 1, 1, buffer), 0x00);
  EXPECT_EQ(device.Calls().size(), 7u);
}

TEST(FaultInjectingDevice, PassThroughWritesYetReportsFailure) {
  MemoryDevice disk(Small);
  FaultInjectingDevice device(disk);
  device.AddFault({.match = {.op = TransferOp::Write}, .status = 0xCC, .passThrough = true});
  std::array<std::uint8_t, 512> data{};
  data.fill(0x42);
  // Calling the device directly makes a single attempt, with no retry loop around it.
  EXPECT_EQ(device.Write(0x80, 0, 0, 1, 1, data), 0xCC);
  EXPECT_EQ(disk.Sector(0)[0], 0x42);
  // Without pass-through a failing attempt leaves the disk alone.
  device.ClearFaults();
  device.AddFault({.match = {.op = TransferOp::Write}, .status = 0xCC});
  // A different fill byte distinguishes a refused write from one that repeated the old contents.
  data.fill(0x43);
  EXPECT_EQ(device.Write(0x80, 0, 0, 1, 1, data), 0xCC);
  EXPECT_EQ(disk.Sector(0)[0], 0x42);
}

TEST(FaultInjectingDevice, PassesTheWrappedDevicesStatusOn) {
  MemoryDevice disk(Small);
  disk.SetReadOnly(true);
  FaultInjectingDevice device(disk);
  std::array<std::uint8_t, 512> data{};
  // No fault is set: 03h comes from the read-only disk, is retried like an injected failure, and
  // is what the log records.
  EXPECT_EQ(WriteSectors(device, 0x80, 0, 0, 1, 1, data), 0x03);
  EXPECT_EQ(device.Calls().size(), 5u);
  EXPECT_EQ(device.Calls().back().status, 0x03);
}

}  // namespace
}  // namespace torvik
