/*
 * Answers BIOS calls from a disk held entirely in memory. Read and Write make the same checks in
 * the same order, then copy between the caller's buffer and the bytes at the first linear sector.
 * Sector reaches those same bytes without the checks.
 */
#include "disk/memory_device.h"

#include <algorithm>

#include "disk/transfer_check.h"

namespace torvik {

namespace {

std::uint64_t SectorsOf(const DiskGeometry& geometry) {
  // Cylinders and heads count from 0, so their maximums gain one; sectors count from 1. Maximums
  // of 1023, 254 and 63 give 1024 * 255 * 63 = 16450560. The 64-bit operands keep the product from
  // overflowing.
  return (std::uint64_t{geometry.MaxCylinder} + 1) * (std::uint64_t{geometry.MaxHead} + 1) *
         geometry.MaxSector;
}

}  // namespace

// A given totalSectors replaces the geometry's product, so the disk's size and its addressable
// range may differ.
MemoryDevice::MemoryDevice(DiskGeometry geometry, std::optional<std::uint64_t> totalSectors)
    : geometry_(geometry), bytes_(totalSectors.value_or(SectorsOf(geometry)) * SectorSize) {}

// A live view, not a copy: writing through it changes the disk even when it is read-only. The
// index counts from 0 and must be below the sector count.
std::span<std::uint8_t, SectorSize> MemoryDevice::Sector(std::uint64_t linear) {
  return std::span<std::uint8_t, SectorSize>(bytes_.data() + linear * SectorSize, SectorSize);
}

std::uint8_t MemoryDevice::Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                                std::uint8_t sectorByte, std::uint8_t count,
                                std::span<std::uint8_t> buffer) {
  if (drive != FirstHardDisk) return BiosStatus::InvalidRequest;
  const TransferCheck check = CheckTransfer(geometry_, TotalSectors(), head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::Success) return check.status;
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(check.firstLinear * SectorSize);
  std::copy_n(begin, std::size_t{count} * SectorSize, buffer.begin());
  return BiosStatus::Success;
}

std::uint8_t MemoryDevice::Write(std::uint8_t drive, std::uint8_t head,
                                 std::uint8_t cylinderByte, std::uint8_t sectorByte,
                                 std::uint8_t count, std::span<const std::uint8_t> buffer) {
  if (drive != FirstHardDisk) return BiosStatus::InvalidRequest;
  const TransferCheck check = CheckTransfer(geometry_, TotalSectors(), head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::Success) return check.status;
  // Comes after the transfer check, so a bad address on a read-only disk still gets its own
  // status.
  if (readOnly_) return BiosStatus::WriteProtected;
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(check.firstLinear * SectorSize);
  std::copy_n(buffer.begin(), std::size_t{count} * SectorSize, begin);
  return BiosStatus::Success;
}

DriveParameterRegisters MemoryDevice::DriveParameters(std::uint8_t drive) {
  if (drive != FirstHardDisk) return {BiosStatus::InvalidRequest, 0, 0, 0};
  return EncodeDriveParameters(geometry_);
}

}  // namespace torvik
