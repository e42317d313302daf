#pragma once
// Where Add puts a new boot entry, decided without a screen: behind the
// entries the list shows, in the largest run of whole cylinders nobody
// covers. The Add command of the main window and the add command of the
// command line both ask here.
#include <string_view>

#include "disk/bios_disk.h"
#include "disk_format/partition_entry.h"
#include "install/track_model.h"

namespace torvik {

enum class AddOutcome {
  Ready,
  TableFull,       // 13 entries already
  NoFreeCylinder,  // no whole cylinder is left uncovered
};

struct AddPlan {
  AddOutcome Outcome = AddOutcome::TableFull;
  // The entries the new one follows; it becomes entry Entries + 1.
  int Entries = 0;
  EntryFields Fields{};
  // The new entry is the 13th and takes the place of a disk signature that
  // is not empty: the user is asked first.
  bool OverwritesDiskSignature = false;
};

// `listed` is the number of entries the "Primary partitiontable" shows. The
// list shows entry 1 also of a menu without entries, whose line is the
// bottom frame: the new entry then takes its place, not the place behind it.
AddPlan PlanAddEntry(const TrackModel& track, const DiskGeometry& geometry, int listed);

inline constexpr std::string_view kNoFreeCylinderText =
    "There is no free cylinder on the disk for a new partition.";
inline constexpr std::string_view kAddOverDiskSignatureQuestion =
    "The 13th entry takes the place of the disk signature (bytes 1B8h to 1BBh), which is not "
    "empty. Systems that identify the disk by it may no longer recognise it. Add the entry all "
    "the same?";

}  // namespace torvik
