/*
 * Validates a sector request in three steps: the drive, count and buffer, then the address against
 * the geometry, then the whole run against the medium's size. The first failing step decides the
 * status, and the linear start is set only on success.
 */
#include "disk/transfer_check.h"

namespace torvik {

TransferCheck CheckTransfer(const DiskGeometry& addressable, std::uint64_t totalSectors,
                            std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                            std::uint8_t sectorByte, std::uint8_t count, std::size_t bufferSize) {
  TransferCheck result;
  if (drive != kBootDrive || count == 0 || bufferSize < std::size_t{count} * kSectorSize) {
    result.status = BiosStatus::kInvalidRequest;
    return result;
  }
  std::uint16_t cylinder = cylinderByte;
  std::uint8_t sector = sectorByte;
  SplitSectorByte(cylinder, sector);
  // A transfer stays on one track: its last sector must exist on it too.
  const unsigned lastSector = unsigned{sector} + count - 1;
  // Sector 0 must stop here, since LinearSector subtracts 1 and would wrap at cylinder 0, head 0.
  if (sector == 0 || lastSector > addressable.MaxSector || head > addressable.MaxHead ||
      cylinder > addressable.MaxCylinder) {
    result.status = BiosStatus::kSectorNotFound;
    return result;
  }
  const std::uint64_t first = LinearSector(addressable, cylinder, head, sector);
  if (first + count > totalSectors) {
    result.status = BiosStatus::kSectorNotFound;
    return result;
  }
  result.firstLinear = first;
  return result;
}

}  // namespace torvik
