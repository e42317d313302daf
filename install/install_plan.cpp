/*
 * Builds the plan in its own copies, either by extending the installed table and menu or by making
 * both anew. The warnings come last, judged from the old track, and only then does the status
 * leave its default Unread for Ready.
 */
#include "install/install_plan.h"

#include "install/entry_append.h"
#include "install/install_warnings.h"
#include "install/menu_lines.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"

namespace torvik {

InstallPlan PlanInstallation(const TrackModel& track, std::span<const int> slots,
                             const DiskGeometry& geometry, const MbrSector& loaderImage,
                             const ProgramSectors& menuImage) {
  InstallPlan plan;
  if (!track.LastRead || !track.LastRead->Succeeded()) return plan;
  if (track.Installed) {
    plan.ExistingEntries = MenuEntryCount(track.Program);
    plan.Mbr = track.CurrentMbr;
    plan.Program = track.Program;
    if (!AppendBootEntries(plan.Mbr, plan.Program, plan.ExistingEntries, slots)) {
      plan.Status = InstallPlanStatus::TableFull;
      return plan;
    }
  } else {
    // Must come first: BuildMenuProgram names its lines from the boot entries this call puts into
    // plan.Mbr.
    BuildNewMbr(loaderImage, track.CurrentMbr, slots, plan.Mbr);
    BuildMenuProgram(menuImage, plan.Mbr, plan.Program);
  }
  plan.Warnings = InstallWarnings(
      {track.CurrentMbr, track.Program, track.Installed, plan.ExistingEntries, slots, geometry});
  plan.Status = InstallPlanStatus::Ready;
  return plan;
}

}  // namespace torvik
