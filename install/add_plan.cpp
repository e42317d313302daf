/*
 * Picks the slot for a new entry from the listed and counted entries, then its place from the
 * largest region the disk map leaves free.
 */
#include "install/add_plan.h"

#include <algorithm>

#include "install/disk_map.h"
#include "install/entry_append.h"
#include "install/menu_lines.h"

namespace torvik {

AddPlan PlanAddEntry(const TrackModel& track, const DiskGeometry& geometry, int listed) {
  AddPlan plan;
  // A menu without entries lists 1 but counts 0, so the new entry becomes entry 1.
  plan.Entries = std::min(listed, MenuEntryCount(track.Program));
  if (plan.Entries >= kBootEntryCount) return plan;
  const auto region = LargestFreeRegion(geometry, MapPartitions(track.CurrentMbr, plan.Entries));
  if (!region) {
    plan.Outcome = AddOutcome::NoFreeCylinder;
    return plan;
  }
  plan.Outcome = AddOutcome::Ready;
  plan.Fields = EntryForRegion(geometry, *region);
  plan.OverwritesDiskSignature = AppendOverwritesDiskSignature(track.CurrentMbr, plan.Entries);
  return plan;
}

}  // namespace torvik
