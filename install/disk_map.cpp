/*
 * Decodes the boot manager's entries and the partition table into one list, from which the free
 * cylinders, the overlaps and the warnings are then derived. The boot entries come first and
 * without gaps, so entry k stands at index k - 1. Overlaps and warnings refer to partitions by
 * index into that list, so they hold only for the list they were computed from, in the same order.
 * Cylinder arithmetic needs a geometry with sectors, while the overlaps work on linear sectors
 * alone.
 */
#include "install/disk_map.h"

#include <algorithm>

#include "disk_format/chs.h"
#include "install/boot_reach.h"
#include "install/last_boot_copy.h"

namespace torvik {
namespace {

bool IsDummySlot(const MappedPartition& p) {
  return p.table == TableKind::Boot && p.fields.type == kTypeDummy;
}

// A DUMMY slot is meant to lie over the boot manager's entries.
bool OverlapIntended(const MappedPartition& a, const MappedPartition& b) {
  return (IsDummySlot(a) && b.table == TableKind::Primary) ||
         (IsDummySlot(b) && a.table == TableKind::Primary);
}

}  // namespace

// MapPartitions sets lastBootPartner on both sides of the link. The test of the table picks out
// the slot, so the entry it copies still counts as a partition.
bool IsLastBootCopy(const MappedPartition& p) {
  return p.table == TableKind::Boot && p.lastBootPartner != 0;
}

bool IsBootableType(std::uint8_t type) {
  return type != kTypeEmpty && type != kTypeExtended && type != kTypeDummy;
}

std::vector<MappedPartition> MapPartitions(const MbrSector& mbr, int bootEntries) {
  std::vector<MappedPartition> partitions;
  const int entries = std::clamp(bootEntries, 0, kBootEntryCount);
  for (int k = 1; k <= entries; ++k) {
    // Entries are added whatever their type or sector count. Skipping one would shift those after
    // it and break the index k - 1 used for the link below.
    partitions.push_back({TableKind::Primary, k, ReadEntry(BootEntrySlot(mbr, k - 1)), 0, false});
  }
  for (int i = 1; i <= kPartitionSlotCount; ++i) {
    const auto slot = PartitionSlot(mbr, i);
    // Because empty slots are left out, a slot's place in the list does not give its number; that
    // is kept in the partition itself.
    if (slot[kEntryType] == kTypeEmpty) continue;
    MappedPartition partition{TableKind::Boot, i, ReadEntry(slot), 0, false};
    // Slot 2 is marked as soon as there are boot entries, even if it repeats none of them. In that
    // case its partner stays 0, and it is checked for overlaps and warnings like an ordinary
    // partition.
    if (i == kLastBootSlotNumber && entries > 0) {
      partition.lastBoot = true;
      if (const std::optional<int> k = LastBootEntry(mbr, entries)) {
        partition.lastBootPartner = *k;
        partitions[static_cast<std::size_t>(*k - 1)].lastBootPartner = i;
        partitions[static_cast<std::size_t>(*k - 1)].lastBoot = true;
      }
    }
    partitions.push_back(partition);
  }
  return partitions;
}

std::vector<CylinderRegion> FreeCylinderRegions(const DiskGeometry& geometry,
                                                const std::vector<MappedPartition>& partitions) {
  const std::uint32_t perCylinder = SectorsPerCylinder(geometry);
  if (perCylinder == 0) return {};
  // MaxCylinder is the highest cylinder number, not a count: 1023 stands for 1024 cylinders.
  const std::uint32_t cylinders = std::uint32_t{geometry.MaxCylinder} + 1;
  std::vector<bool> used(cylinders, false);
  if (geometry.MaxHead == 0) used[0] = true;  // cylinder 0 is nothing but the first track
  for (const MappedPartition& p : partitions) {
    if (p.fields.sectorCount == 0) continue;
    // A cylinder touched by a single sector counts as used. With 1008 sectors per cylinder, a
    // partition of 100 sectors from sector 1000 ends at 1099 and takes cylinders 0 and 1. An entry
    // without sectors has no last sector, which is why it is skipped above.
    const std::uint64_t first = p.fields.firstSector / perCylinder;
    const std::uint64_t last = (EntryEnd(p.fields) - 1) / perCylinder;
    // A partition may run past the end of the geometry; the second bound keeps the index inside
    // the vector.
    for (std::uint64_t c = first; c <= last && c < cylinders; ++c) used[c] = true;
  }
  std::vector<CylinderRegion> regions;
  for (std::uint32_t c = 0; c < cylinders; ++c) {
    if (used[c]) continue;
    // Extends the run in progress when this cylinder follows it directly; a used cylinder in
    // between leaves a step of more than 1 and starts a new region.
    if (!regions.empty() && regions.back().last + 1 == c) {
      regions.back().last = c;
    } else {
      regions.push_back({c, c});
    }
  }
  return regions;
}

std::optional<CylinderRegion> LargestFreeRegion(const DiskGeometry& geometry,
                                                const std::vector<MappedPartition>& partitions) {
  std::optional<CylinderRegion> best;
  for (const CylinderRegion& region : FreeCylinderRegions(geometry, partitions)) {
    // The regions arrive in ascending order, so the strict comparison keeps the lowest of equal
    // ones.
    if (!best || region.Count() > best->Count()) best = region;
  }
  return best;
}

EntryFields EntryForRegion(const DiskGeometry& geometry, const CylinderRegion& region) {
  EntryFields fields;
  fields.bootFlag = kActiveFlag;
  fields.type = kNewEntryType;
  // Head 1 has to exist when the region starts at cylinder 0. FreeCylinderRegions sees to that by
  // leaving cylinder 0 out on a geometry with one head.
  fields.first =
      CylinderHeadSector{region.first, static_cast<std::uint8_t>(region.first == 0 ? 1 : 0), 1};
  fields.last = CylinderHeadSector{region.last, geometry.MaxHead, geometry.MaxSector};
  fields.firstSector = LinearSector(geometry, static_cast<std::uint16_t>(fields.first.cylinder),
                                    fields.first.head, fields.first.sector);
  // Both ends are inclusive, hence the 1 added. With 16 heads and 63 sectors, cylinders 0 to 9 run
  // from sector 63 to sector 10079, which makes 10017 sectors.
  fields.sectorCount = LinearSector(geometry, static_cast<std::uint16_t>(fields.last.cylinder),
                                    fields.last.head, fields.last.sector) -
                       fields.firstSector + 1;
  return fields;
}

std::vector<Overlap> FindOverlaps(const std::vector<MappedPartition>& partitions) {
  std::vector<Overlap> overlaps;
  const int n = static_cast<int>(partitions.size());
  for (int a = 0; a < n; ++a) {
    const MappedPartition& pa = partitions[static_cast<std::size_t>(a)];
    if (pa.fields.sectorCount == 0 || IsLastBootCopy(pa)) continue;
    // Starting behind a reports each pair once and keeps a below b.
    for (int b = a + 1; b < n; ++b) {
      const MappedPartition& pb = partitions[static_cast<std::size_t>(b)];
      if (pb.fields.sectorCount == 0 || IsLastBootCopy(pb) || OverlapIntended(pa, pb)) continue;
      const SectorRange shared = SharedSectors(pa.fields, pb.fields);
      // The shared range ends one past its last sector, while an Overlap names the last one:
      // partitions over 100 to 199 and 150 to 249 share 150 up to 200, recorded as 150 and 199.
      if (!shared.Empty()) overlaps.push_back({a, b, shared.first, shared.end - 1});
    }
  }
  return overlaps;
}

std::vector<DiskWarning> DiskWarnings(const DiskGeometry& geometry,
                                      const std::vector<MappedPartition>& partitions) {
  std::vector<DiskWarning> warnings;
  for (const Overlap& overlap : FindOverlaps(partitions)) {
    warnings.push_back({.kind = WarningKind::Overlap, .partition = overlap.a, .overlap = overlap});
  }
  // The steps after this turn linear sectors into addresses, which takes a geometry with sectors.
  if (SectorsPerCylinder(geometry) == 0) return warnings;
  for (std::size_t i = 0; i < partitions.size(); ++i) {
    const MappedPartition& p = partitions[i];
    // A slot-2 copy repeats its entry's fields, and with them its warnings.
    if (p.fields.sectorCount == 0 || IsLastBootCopy(p)) continue;
    const int index = static_cast<int>(i);
    // Compared address with address, not by ChsNamesLinear: an address
    // outside the geometry names no sector of the disk even where its
    // arithmetic lands on the linear one, and the warning shows the right one.
    const CylinderHeadSector start = ChsOfLinear(geometry, p.fields.firstSector);
    const CylinderHeadSector end = ChsOfLinear(geometry, EntryEnd(p.fields) - 1);
    // Start and end are tested separately. A partition that begins below cylinder 1024 and ends
    // beyond it still has its start checked, while its end has no address the fields could hold.
    if (start.cylinder <= kMaxChsCylinder && start != p.fields.first) {
      warnings.push_back(
          {.kind = WarningKind::StartChsMismatch, .partition = index, .expected = start});
    }
    if (end.cylinder <= kMaxChsCylinder && end != p.fields.last) {
      warnings.push_back(
          {.kind = WarningKind::EndChsMismatch, .partition = index, .expected = end});
    }
    // How the boot menu reads the boot sector, by the rule it applies: an
    // entry not read by its start fields is named even when it boots, as it
    // boots only through the disk extensions or a CHS the menu computes.
    const MenuRead read = MenuReadOf(p.fields, geometry);
    // The type restricts only this warning: an extended partition can still get the CHS mismatches
    // above. A wrong start address on a bootable entry can give both a StartChsMismatch and a
    // BootRead.
    if (IsBootableType(p.fields.type) && read != MenuRead::ByStartFields) {
      warnings.push_back({.kind = WarningKind::BootRead, .partition = index, .read = read});
    }
  }
  return warnings;
}

}  // namespace torvik
