/*
 * Turns BIOS sector calls into transfers at byte offsets. Read and Write both go through
 * CheckTransfer first, so ReadAt and WriteAt are handed only a checked range. They share the kept
 * copy of sector 1, which Read uses up and Write discards.
 */
#include "disk/linear_disk.h"

#include <algorithm>

#include "disk/transfer_check.h"

namespace torvik {

std::uint8_t LinearDisk::Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                              std::uint8_t sectorByte, std::uint8_t count,
                              std::span<std::uint8_t> buffer) {
  const TransferCheck check = CheckTransfer(addressable_, totalSectors_, drive, head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::kSuccess) return check.status;
  // Take runs before KeptSectorHolds, so the copy is spent even when it no longer holds; ReadAt
  // then reports how the disk really answers.
  if (const auto kept = firstSector_.Take(check.firstLinear, count); kept && KeptSectorHolds()) {
    std::copy(kept->begin(), kept->end(), buffer.begin());
    return BiosStatus::kSuccess;
  }
  // Linear sector 63 with count 2 becomes 1024 bytes at offset 32256; a longer buffer is cut to
  // that length.
  return ReadAt(check.firstLinear * kSectorSize, buffer.first(std::size_t{count} * kSectorSize));
}

std::uint8_t LinearDisk::Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                               std::uint8_t sectorByte, std::uint8_t count,
                               std::span<const std::uint8_t> buffer) {
  const TransferCheck check = CheckTransfer(addressable_, totalSectors_, drive, head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::kSuccess) return check.status;
  // A copy kept past this point could answer a later read with the sector as it was before the
  // write.
  firstSector_.Drop();
  if (readOnly_) return BiosStatus::kWriteProtected;
  return WriteAt(check.firstLinear * kSectorSize, buffer.first(std::size_t{count} * kSectorSize));
}

DriveParameterRegisters LinearDisk::DriveParameters(std::uint8_t drive) {
  if (drive != kBootDrive) return {BiosStatus::kInvalidRequest, 0, 0, 0};
  return parameters_;
}

}  // namespace torvik
