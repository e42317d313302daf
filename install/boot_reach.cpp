#include "install/boot_reach.h"

#include "disk/chs.h"
#include "install/partition_entry.h"

namespace torvik {

namespace {
// The cylinder partitioning tools write for a start beyond what 10 bits hold.
constexpr std::uint16_t kCylinderBeyondReach = 1023;
}  // namespace

bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry) {
  const EntryFields fields = ReadEntry(entry);
  if (fields.first.cylinder == kCylinderBeyondReach) return true;
  return !ChsNamesLinear(geometry, fields.first, fields.firstSector);
}

}  // namespace torvik
