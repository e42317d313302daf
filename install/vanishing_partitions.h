#pragma once
// The partitions that writing a saved master boot record back would drop
// from the partition table. The saved sector carries the table of the day it
// was saved; a partition made since, or a sector saved from another disk,
// leaves partitions that the restored table no longer names. Their data
// stays on the disk, but no operating system finds them any more.

#include <cstdint>
#include <vector>

#include "disk_format/track_layout.h"

namespace torvik {

enum class PartitionSource {
  PartitionTable,  // a slot of today's partition table ("Boottable")
  BootEntryTable,  // an entry of the boot manager ("Primary partitiontable")
};

struct VanishingPartition {
  PartitionSource Source = PartitionSource::PartitionTable;
  int Number = 0;  // slot 1..4, or entry 1..13
  std::uint8_t Type = 0;
  std::uint32_t FirstSector = 0;
  std::uint32_t SectorCount = 0;
};

// Every partition of `today`'s partition table, and of its boot entry table
// when `installed` (without the boot manager those bytes are some other
// loader's code), that no non-empty slot of `saved`'s partition table names
// with the same first sector and sector count. Empty and dummy slots are no
// partitions. A partition found in both of today's tables (the last-boot slot
// holds a copy of an entry) is listed once, by its first place: the slots in
// order, then the entries in order.
std::vector<VanishingPartition> VanishingPartitions(const MbrSector& today, bool installed,
                                                    const MbrSector& saved);

// The same, where a partition also counts as named when an entry of
// `saved`'s boot entry table names it (when `savedInstalled`): a track put
// back from a backup keeps the partitions its boot manager lists.
std::vector<VanishingPartition> VanishingPartitions(const MbrSector& today, bool installed,
                                                    const MbrSector& saved, bool savedInstalled);

}  // namespace torvik
