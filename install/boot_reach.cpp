#include "install/boot_reach.h"

#include "disk/chs.h"

namespace torvik {

namespace {
// The cylinder partitioning tools write for a start beyond what 10 bits hold.
constexpr std::uint16_t kCylinderBeyondReach = 1023;
}  // namespace

bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry) {
  return NeedsDiskExtensions(ReadEntry(entry), geometry);
}

bool NeedsDiskExtensions(const EntryFields& entry, const DiskGeometry& geometry) {
  if (entry.first.cylinder == kCylinderBeyondReach) return true;
  return !ChsNamesLinear(geometry, entry.first, entry.firstSector);
}

}  // namespace torvik
