#include "install/boot_reach.h"

#include "install/partition_entry.h"

namespace torvik {

namespace {
// The cylinder partitioning tools write for a start beyond what 10 bits hold.
constexpr std::uint16_t kCylinderBeyondReach = 1023;
}  // namespace

bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry) {
  const EntryFields fields = ReadEntry(entry);
  const CylinderHeadSector& start = fields.first;
  if (start.cylinder == kCylinderBeyondReach) return true;
  return LinearSector(geometry, static_cast<std::uint16_t>(start.cylinder), start.head,
                      start.sector) != fields.firstSector;
}

}  // namespace torvik
