#include "install/boot_reach.h"

#include "install/bytes.h"

namespace torvik {

namespace {
// The cylinder partitioning tools write for a start beyond what 10 bits hold.
constexpr std::uint16_t kCylinderBeyondReach = 1023;
}  // namespace

bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry) {
  std::uint16_t cylinder = entry[kEntryStartCylinder];
  std::uint8_t sector = entry[kEntryStartSector];
  SplitSectorByte(cylinder, sector);
  if (cylinder == kCylinderBeyondReach) return true;
  return LinearSector(geometry, cylinder, entry[kEntryStartHead], sector) !=
         Load32(entry, kEntryFirstSector);
}

}  // namespace torvik
