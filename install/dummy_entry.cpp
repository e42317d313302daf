/*
 * Finds the span for a DUMMY slot by cutting the disk into the gaps between the table's other
 * partitions and choosing the gap that holds the most boot entries. The slot is chosen first,
 * because its present contents must not count as an obstacle to the new span. PlanDummy only reads
 * the sector and ApplyDummy writes the result, so a plan fits only the table it was made from.
 */
#include "install/dummy_entry.h"

#include <algorithm>
#include <cstdint>

#include "disk_format/chs.h"
#include "install/disk_map.h"

namespace torvik {
namespace {

// Slot 1, 3 or 4 for the DUMMY: one that holds a DUMMY already, else the
// first empty one; 0 when there is neither.
int ChooseSlot(const MbrSector& mbr, bool& existing) {
  constexpr int kCandidates[] = {1, 3, 4};
  static_assert(kLastBootSlotNumber == 2, "the candidates leave out the last-boot slot");
  // Two passes, so that a DUMMY in slot 4 is found before an empty slot 1 is taken; one pass would
  // add a second DUMMY beside it.
  for (int slot : kCandidates) {
    if (PartitionSlot(mbr, slot)[kEntryType] == kTypeDummy) {
      existing = true;
      return slot;
    }
  }
  existing = false;
  for (int slot : kCandidates) {
    if (PartitionSlot(mbr, slot)[kEntryType] == kTypeEmpty) return slot;
  }
  return 0;
}

}  // namespace

DummyPlan PlanDummy(const MbrSector& mbr, int bootEntries, const DiskGeometry& geometry) {
  DummyPlan plan;
  plan.slot = ChooseSlot(mbr, plan.updatesExisting);
  if (plan.slot == 0) {
    plan.outcome = DummyOutcome::NoFreeSlot;
    return plan;
  }

  std::vector<SectorRange> obstacles;
  std::vector<const MappedPartition*> entries;
  // The pointers in entries lead into this list, so it must stay alive and unchanged until the
  // plan is complete.
  const std::vector<MappedPartition> partitions = MapPartitions(mbr, bootEntries);
  for (const MappedPartition& p : partitions) {
    if (p.fields.sectorCount == 0) continue;
    if (p.table == TableKind::Primary) {
      entries.push_back(&p);
    } else if (p.number != plan.slot && !IsLastBootCopy(p)) {
      // A DUMMY in a slot other than the chosen one is an obstacle like any other partition.
      obstacles.push_back(SectorsOf(p.fields));
    }
  }

  // The gaps between the obstacles; an entry is covered by the gap that
  // holds it whole.
  std::ranges::sort(obstacles, {}, &SectorRange::first);
  std::vector<SectorRange> gaps;
  std::uint64_t from = 0;
  for (const SectorRange& o : obstacles) {
    if (o.first > from) gaps.push_back({from, o.first});
    // Obstacles can overlap or contain each other. After one over 100 to 499, another over 200 to
    // 299 must not pull the start of the next gap back to 300.
    from = std::max(from, o.end);
  }
  // The last gap is open-ended, as no geometry is consulted here.
  gaps.push_back({from, UINT64_MAX});

  std::vector<int> best;
  std::uint64_t bestSectors = 0;
  for (const SectorRange& gap : gaps) {
    std::vector<int> inside;
    std::uint64_t sectors = 0;
    for (const MappedPartition* e : entries) {
      const SectorRange s = SectorsOf(e->fields);
      if (s.first >= gap.first && s.end <= gap.end) {
        inside.push_back(e->number);
        sectors += e->fields.sectorCount;
      }
    }
    // The gaps run upward, so a full tie keeps the lower one. A gap without entries never wins,
    // since best starts out empty with 0 sectors.
    if (inside.size() > best.size() || (inside.size() == best.size() && sectors > bestSectors)) {
      best = inside;
      bestSectors = sectors;
    }
  }
  for (const MappedPartition* e : entries) {
    // An entry that overlaps an obstacle fits whole into no gap and ends up here too. The list is
    // filled before the return below, so a NothingToCover plan carries it as well.
    if (std::ranges::find(best, e->number) == best.end()) plan.unprotected.push_back(e->number);
  }
  plan.covered = best;
  if (best.empty()) {
    plan.outcome = DummyOutcome::NothingToCover;
    return plan;
  }

  // Entries need not be in disk order. Entry 1 over 5000 to 5999 and entry 2 over 1000 to 1999
  // give a first sector of 1000, an end of 6000 and a count of 5000.
  std::uint64_t first = UINT64_MAX;
  std::uint64_t end = 0;
  for (const MappedPartition* e : entries) {
    if (std::ranges::find(best, e->number) == best.end()) continue;
    first = std::min<std::uint64_t>(first, e->fields.firstSector);
    end = std::max(end, EntryEnd(e->fields));
  }
  plan.outcome = DummyOutcome::Placed;
  plan.fields.bootFlag = 0;
  plan.fields.type = kTypeDummy;
  plan.fields.firstSector = static_cast<std::uint32_t>(first);
  // A span longer than the count field can hold keeps what fits.
  plan.fields.sectorCount =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(end - first, UINT32_MAX));
  // Without a geometry (a failed query) the CHS fields keep their defaults.
  if (SectorsPerCylinder(geometry) != 0) {
    plan.fields.first = EntryChsOfLinear(geometry, first);
    // Taken from the stored count, so that the last address agrees with a span that was cut short.
    plan.fields.last = EntryChsOfLinear(geometry, EntryEnd(plan.fields) - 1);
  }
  return plan;
}

void ApplyDummy(MbrSector& mbr, const DummyPlan& plan) {
  // A NoFreeSlot plan has slot 0, which is no slot number, and a NothingToCover plan has a slot
  // but no fields filled in.
  if (plan.outcome != DummyOutcome::Placed) return;
  WriteEntry(PartitionSlot(mbr, plan.slot), plan.fields);
}

}  // namespace torvik
