/*
 * Decides which partition slots may turn into boot entries and words the refusal or failure of an
 * installation. SlotMayBecomeEntry judges a slot by its item text first, then by its role as the
 * last-boot copy. The two text functions turn a plan status or the status codes of the writes into
 * a message, and return an empty string when there is nothing to tell.
 */
#include "shared_ui/install_choice.h"

#include "shared_ui/table_texts.h"
#include "shared_ui/transfer_messages.h"
#include "install/last_boot_copy.h"
#include "install/menu_lines.h"

namespace torvik {

bool MakesNoSenseToMove(std::string_view itemText) {
  for (std::string_view refused : {"EXTENDED", "DUMMY", "unused"}) {
    if (itemText.find(refused) != std::string_view::npos) return true;
  }
  return false;
}

bool SlotMayBecomeEntry(const TrackModel& track, int slot) {
  // Rejects numbers outside the table before the slot is used to look up an item text.
  if (slot < 1 || slot > kPartitionSlotCount) return false;
  if (MakesNoSenseToMove(BootTableItemText(track.CurrentMbr, slot))) return false;
  // The menu's entry count is read only on a track with the boot manager, since && stops at
  // Installed.
  return !(track.Installed && slot == kLastBootSlotNumber &&
           IsLastBootCopy(track.CurrentMbr, MenuEntryCount(track.Program)));
}

std::string InstallRefusalText(const TrackModel& track, const InstallPlan& plan) {
  switch (plan.Status) {
    case InstallPlanStatus::Ready: return {};
    case InstallPlanStatus::TableFull: return kTableFullText;
    case InstallPlanStatus::Unread: break;
  }
  // The new table is built from the partition table as read, and entries
  // join the table and the menu as read: unread buffers would put bytes
  // nobody has seen on the disk.
  return UnreadTrackText(track.LastRead, track.Installed ? "no entries can be added."
                                                         : "the boot manager cannot be installed.");
}

std::string InstallationFailureText(const InstallationWriteResult& result) {
  const std::string programFailed =
      WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.ProgramStatus);
  // Sectors 2 to 4 are judged before sector 1: a failed program write is reported here whatever
  // MbrStatus holds.
  if (result.ProgramStatus != 0 && result.RestoreStatus == 0) {
    return programFailed + ". Sector 1 was not written: the old master boot record stays in force.";
  }
  if (result.ProgramStatus != 0) {
    return programFailed + ". " +
           WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.RestoreStatus) +
           " when putting them back: they may hold the new boot menu beside the old sector "
           "1, which still boots; Install writes the boot manager again.";
  }
  // This test has to precede the next one: with MbrPutBackStatus nonzero and RestoreStatus 0, the
  // next would claim that the old master boot record stays in force.
  if (result.MbrStatus != 0 && result.MbrPutBackStatus != 0) {
    return WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) + ". " +
           WriteFailureText(kMbrSectorNumber, 1, result.MbrPutBackStatus) +
           " when putting it back: it holds the new loader or the old master boot record, "
           "and sectors 2 to 4 the new boot menu, which either boots.";
  }
  if (result.MbrStatus != 0 && result.RestoreStatus == 0) {
    return WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) +
           ". Sectors 2 to 4 were put back as they were: the old master boot record stays "
           "in force.";
  }
  if (result.MbrStatus != 0) {
    return WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) + ". " +
           WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.RestoreStatus) +
           " when putting them back: they hold the new boot menu beside the old sector 1.";
  }
  return {};
}

}  // namespace torvik
