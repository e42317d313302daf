#pragma once
// The item collections of the two table lists, and the refilling of a list
// box from the working buffers.

#include <memory>

#include "disk_format/track_layout.h"
#include "install/track_model.h"
#include "tui/list_box.h"
#include "tui/string_collection.h"

namespace torvik {

// The items of the "Boottable" list, which holds the four partition slots
// (not boot entries): room for 4, growing by 4.
std::unique_ptr<tui::StringCollection> BootTableItems(const MbrSector& mbr);

// The items of the "Primary partitiontable" list, which holds the boot
// manager's entries (not the partition slots): room for 14, never growing
// (at most 13 go in).
std::unique_ptr<tui::StringCollection> PrimaryTableItems(const MbrSector& mbr,
                                                         const ProgramSectors& program);

// Items the list shows: 0 when it has no collection.
int ItemCount(const tui::ListBox& list);

// Empties the collection, releasing its strings.
void FreeAllStrings(tui::StringCollection& items);

// Detaches the list's collection, frees it, and hands the list the new one
// (or none), which focuses its first item.
void RefillList(tui::ListBox& list, std::unique_ptr<tui::StringCollection> items);

// Both lists from the track's buffers: the "Boottable" always, the
// "Primary partitiontable" only while the boot manager is installed (no
// collection otherwise).
void RefillTableLists(tui::ListBox& boot, tui::ListBox& primary, const TrackModel& track);

}  // namespace torvik
