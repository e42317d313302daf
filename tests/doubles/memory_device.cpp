/*
 * Keeps a disk image in one byte vector and serves BIOS-style transfers from it. Read and Write
 * both let CheckTransfer judge the registers and buffer size and turn them into a first linear
 * sector, then copy count sectors in one run. The size of the vector, not the geometry, sets where
 * the disk ends.
 */
#include "tests/doubles/memory_device.h"

#include <algorithm>

#include "disk/transfer_check.h"

namespace torvik {

namespace {

// Cylinders and heads count from 0 but sectors from 1, so only the first two get 1 added: maxima
// 1, 1 and 17 give 2 * 2 * 17 = 68.
std::uint64_t SectorsOf(const DiskGeometry& geometry) {
  return (std::uint64_t{geometry.MaxCylinder} + 1) * (std::uint64_t{geometry.MaxHead} + 1) *
         geometry.MaxSector;
}

}  // namespace

MemoryDevice::MemoryDevice(DiskGeometry geometry, std::optional<std::uint64_t> totalSectors)
    : geometry_(geometry), bytes_(totalSectors.value_or(SectorsOf(geometry)) * kSectorSize) {}

std::span<std::uint8_t, kSectorSize> MemoryDevice::Sector(std::uint64_t linear) {
  // linear must be below TotalSectors(), as the pointer is formed without a check.
  return std::span<std::uint8_t, kSectorSize>(bytes_.data() + linear * kSectorSize, kSectorSize);
}

std::uint8_t MemoryDevice::Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                                std::uint8_t sectorByte, std::uint8_t count,
                                std::span<std::uint8_t> buffer) {
  const TransferCheck check = CheckTransfer(geometry_, TotalSectors(), drive, head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::kSuccess) return check.status;
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(check.firstLinear * kSectorSize);
  std::copy_n(begin, std::size_t{count} * kSectorSize, buffer.begin());
  return BiosStatus::kSuccess;
}

std::uint8_t MemoryDevice::Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                                 std::uint8_t sectorByte, std::uint8_t count,
                                 std::span<const std::uint8_t> buffer) {
  const TransferCheck check = CheckTransfer(geometry_, TotalSectors(), drive, head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::kSuccess) return check.status;
  // Asked after the check, so a bad request to a read-only disk reports the check's status and not
  // write protection.
  if (readOnly_) return BiosStatus::kWriteProtected;
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(check.firstLinear * kSectorSize);
  std::copy_n(buffer.begin(), std::size_t{count} * kSectorSize, begin);
  return BiosStatus::kSuccess;
}

DriveParameterRegisters MemoryDevice::DriveParameters(std::uint8_t drive) {
  if (drive != kBootDrive) return {BiosStatus::kInvalidRequest, 0, 0, 0};
  return EncodeDriveParameters(geometry_);
}

}  // namespace torvik
