/*
 * Compares today's tables with a saved sector and collects the partitions it no longer names.
 * First sector and count alone decide a match, so a changed type or slot number does not make a
 * partition vanish. Slots are considered before entries, because the first sighting sets the
 * source and number reported.
 */
#include "install/vanishing_partitions.h"

#include <algorithm>
#include <span>

#include "disk_format/bytes.h"

namespace torvik {

namespace {

using Entry = std::span<const std::uint8_t, kPartitionEntrySize>;

bool IsPartition(Entry entry) {
  return entry[kEntryType] != kTypeEmpty && entry[kEntryType] != kTypeDummy;
}

bool SamePlace(std::uint32_t first, std::uint32_t count, Entry entry) {
  return Load32(entry, kEntryFirstSector) == first && Load32(entry, kEntrySectorCount) == count;
}

}  // namespace

std::vector<VanishingPartition> VanishingPartitions(const MbrSector& today, bool installed,
                                                    const MbrSector& saved) {
  return VanishingPartitions(today, installed, saved, false);
}

std::vector<VanishingPartition> VanishingPartitions(const MbrSector& today, bool installed,
                                                    const MbrSector& saved, bool savedInstalled) {
  std::vector<VanishingPartition> missing;
  auto consider = [&](PartitionSource source, int number, Entry entry) {
    if (!IsPartition(entry)) return;
    const std::uint32_t first = Load32(entry, kEntryFirstSector);
    const std::uint32_t count = Load32(entry, kEntrySectorCount);
    for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
      // A dummy slot in the saved table still counts as naming the place; only an empty one does
      // not.
      const Entry kept = PartitionSlot(saved, slot);
      // An empty slot that happens to carry the numbers names nothing.
      if (kept[kEntryType] != kTypeEmpty && SamePlace(first, count, kept)) return;
    }
    // When savedInstalled is false the loop never starts, so those bytes are not taken for
    // entries.
    for (int k = 0; savedInstalled && k < kBootEntryCount; ++k) {
      const Entry kept = BootEntrySlot(saved, k);
      if (kept[kEntryType] != kTypeEmpty && SamePlace(first, count, kept)) return;
    }
    // If slot 2 and entry 5 both start at 2048 with 204800 sectors, only slot 2 is listed.
    const bool listed = std::ranges::any_of(missing, [&](const VanishingPartition& p) {
      return p.FirstSector == first && p.SectorCount == count;
    });
    if (!listed) missing.push_back({source, number, entry[kEntryType], first, count});
  };
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    consider(PartitionSource::PartitionTable, slot, PartitionSlot(today, slot));
  }
  if (installed) {
    for (int k = 0; k < kBootEntryCount; ++k) {
      // Entries are indexed from 0 but reported from 1, so index 12 is entry 13.
      consider(PartitionSource::BootEntryTable, k + 1, BootEntrySlot(today, k));
    }
  }
  return missing;
}

}  // namespace torvik
