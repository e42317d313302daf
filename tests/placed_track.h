#pragma once
// The boot manager's track with entries and partition slots at chosen
// places, for the commands that look at where partitions lie.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "disk_format/partition_entry.h"
#include "tests/track_fixture.h"

namespace torvik::testing {

struct PlacedEntry {
  EntryFields fields;
  std::string name;
};

// The menu program with one line per entry; sector 1 with the entries and
// exactly the given partition slots (the others empty).
inline void WritePlacedTrack(MemoryDevice& disk, const std::vector<PlacedEntry>& entries,
                             const std::map<int, EntryFields>& slots) {
  std::vector<FixtureEntry> named;
  for (const PlacedEntry& e : entries)
    named.push_back({e.fields.type, e.fields.sectorCount, e.name});
  WriteInstalledTrack(disk, named);
  MbrSector mbr;
  std::ranges::copy(disk.Sector(0), mbr.begin());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    WriteEntry(BootEntrySlot(mbr, static_cast<int>(k)), entries[k].fields);
  }
  for (int i = 1; i <= kPartitionSlotCount; ++i) std::ranges::fill(PartitionSlot(mbr, i), 0);
  for (const auto& [slot, fields] : slots) WriteEntry(PartitionSlot(mbr, slot), fields);
  std::ranges::copy(mbr, disk.Sector(0).begin());
}

}  // namespace torvik::testing
