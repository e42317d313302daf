#pragma once
// The track an installation writes, built without a screen: on a disk
// without the boot manager a new loader and menu around the chosen
// partitions, on an installed one the chosen partitions appended to its
// table. The install dialog and the install command both build it here.
#include <span>
#include <string>
#include <vector>

#include "disk/bios_disk.h"
#include "disk_format/track_layout.h"
#include "install/track_model.h"

namespace torvik {

enum class InstallPlanStatus {
  Ready,
  // The last read of the track failed or never happened: the new table would
  // be built from bytes nobody has seen.
  Unread,
  // The chosen partitions do not all fit into the 13 entries.
  TableFull,
};

struct InstallPlan {
  InstallPlanStatus Status = InstallPlanStatus::Unread;
  // Entries the boot manager had before (0 on a new installation).
  int ExistingEntries = 0;
  MbrSector Mbr{};
  ProgramSectors Program{};
  // What the user is shown before "Activate Boot-Manager now?".
  std::vector<std::string> Warnings;
};

// `slots` are partition slot numbers (1 to 4, each at most once) in menu
// order. A new installation starts from `loaderImage` and `menuImage`; an
// installed track from its own buffers. The track itself is not changed.
InstallPlan PlanInstallation(const TrackModel& track, std::span<const int> slots,
                             const DiskGeometry& geometry, const MbrSector& loaderImage,
                             const ProgramSectors& menuImage);

}  // namespace torvik
