#pragma once
// The DUMMY entry: a partition table slot of type FFh lying over the boot
// manager's entries, so that another partitioning program does not take
// their space (which the partition table no longer shows) for free.
#include <vector>

#include "disk/bios_disk.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {

enum class DummyOutcome {
  Placed,          // `fields` go into `slot`
  NoFreeSlot,      // slots 1, 3 and 4 are taken and none is a DUMMY
  NothingToCover,  // no entry with sectors can be covered
};

struct DummyPlan {
  DummyOutcome outcome = DummyOutcome::NothingToCover;
  int slot = 0;                  // 1, 3 or 4: never slot 2, which each boot overwrites
  bool updatesExisting = false;  // the slot already held a DUMMY
  EntryFields fields{};
  std::vector<int> covered;      // entry numbers inside the span
  std::vector<int> unprotected;  // entries with sectors left outside it
};

// Plans the DUMMY for the first `bootEntries` entries of the boot manager.
// The span reaches from the first to the last sector of the entries it
// covers and overlaps no other partition of the table (a slot-2 copy of a
// boot entry aside, which lies inside it by design). When the table's
// partitions split the entries, the span takes the group between two of
// them with the most entries (then the most sectors, then the lowest); the
// others stay unprotected. An existing DUMMY in slot 1, 3 or 4 is reused,
// else the first empty one of them.
DummyPlan PlanDummy(const MbrSector& mbr, int bootEntries, const DiskGeometry& geometry);

// Writes a Placed plan's slot; other plans change nothing.
void ApplyDummy(MbrSector& mbr, const DummyPlan& plan);

}  // namespace torvik
