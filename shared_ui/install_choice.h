#pragma once
// What the install dialog and the install command decide alike, without a
// screen: which partition slots may become boot entries, and the words for
// an installation that is refused or whose write failed.
#include <string>
#include <string_view>

#include "install/install_plan.h"
#include "install/installation_write.h"
#include "install/track_model.h"

namespace torvik {

// An item naming an extended partition, a dummy or an empty slot cannot be
// booted from the menu. The test is on the text as the list shows it
// (case-sensitive, anywhere in the text).
bool MakesNoSenseToMove(std::string_view itemText);

// Partition slot `slot` (1..4) as the install dialog's left list shows it
// may move to the boot menu: its item makes sense to move, and on a disk with
// the boot manager it is not slot 2 holding the menu's copy of the entry
// booted last (taking it would list that entry twice and empty the slot the
// loader falls back to; a partition of its own there may move, since the
// next boot through the menu would overwrite it).
bool SlotMayBecomeEntry(const TrackModel& track, int slot);

// Why a plan that is not Ready cannot go ahead, in the dialog's words.
std::string InstallRefusalText(const TrackModel& track, const InstallPlan& plan);

// What went wrong in the write of an installation; empty when it succeeded.
std::string InstallationFailureText(const InstallationWriteResult& result);

inline constexpr const char* kNoSenseText = "That makes no sense!";
inline constexpr const char* kTableFullText = "Primary partitiontable is full!";
inline constexpr const char* kActivateQuestion = "Activate Boot-Manager now?";

}  // namespace torvik
