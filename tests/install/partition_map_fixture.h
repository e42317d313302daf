#pragma once
// Sector 1 with chosen boot entries and partition slots, each in whole
// cylinders of a small geometry, for the tests of the disk map, Add and
// Dummy.
#include <map>
#include <vector>

#include "install/disk_map.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik::testing {

// 10 cylinders of 2 heads and 17 sectors: 34 sectors a cylinder, 340 in all.
inline constexpr DiskGeometry kTenCylinders{.MaxCylinder = 9, .MaxHead = 1, .MaxSector = 17};

// Cylinders c0..c1 (from head 1 on cylinder 0), the way Add fills a region.
inline EntryFields Cylinders(std::uint8_t type, std::uint32_t c0, std::uint32_t c1,
                             const DiskGeometry& geometry = kTenCylinders) {
  EntryFields fields = EntryForRegion(geometry, CylinderRegion{c0, c1});
  fields.type = type;
  return fields;
}

inline MbrSector SectorWith(const std::vector<EntryFields>& bootEntries,
                            const std::map<int, EntryFields>& slots) {
  MbrSector mbr{};
  for (std::size_t k = 0; k < bootEntries.size(); ++k) {
    WriteEntry(BootEntrySlot(mbr, static_cast<int>(k)), bootEntries[k]);
  }
  for (const auto& [slot, fields] : slots) WriteEntry(PartitionSlot(mbr, slot), fields);
  mbr[kSignatureOffset] = kBootSignature0;
  mbr[kSignatureOffset + 1] = kBootSignature1;
  return mbr;
}

}  // namespace torvik::testing
