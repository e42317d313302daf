/*
 * Fills the two table lists of the screen from the track's working buffers. RefillTableLists
 * builds a fresh collection per list from the item texts and passes it to RefillList, which
 * releases the old one before the new one takes its place.
 */
#include "shared_ui/table_lists.h"

#include "shared_ui/table_texts.h"

namespace torvik {

std::unique_ptr<tui::StringCollection> BootTableItems(const MbrSector& mbr) {
  auto items = std::make_unique<tui::StringCollection>(4, 4);
  for (auto& text : BootTableItemTexts(mbr)) items->Insert(std::move(text));
  return items;
}

std::unique_ptr<tui::StringCollection> PrimaryTableItems(const MbrSector& mbr,
                                                         const ProgramSectors& program) {
  auto items = std::make_unique<tui::StringCollection>(14, 0);
  for (auto& text : PrimaryTableItemTexts(mbr, program)) items->Insert(std::move(text));
  return items;
}

int ItemCount(const tui::ListBox& list) {
  return list.List() != nullptr ? static_cast<int>(list.List()->Count()) : 0;
}

void FreeAllStrings(tui::StringCollection& items) { items.FreeAll(); }

void RefillList(tui::ListBox& list, std::unique_ptr<tui::StringCollection> items) {
  // A list that had no collection yields null here and skips the freeing.
  if (auto old = list.DetachList()) FreeAllStrings(*old);
  list.NewList(std::move(items));
}

void RefillTableLists(tui::ListBox& boot, tui::ListBox& primary, const TrackModel& track) {
  RefillList(boot, BootTableItems(track.CurrentMbr));
  // Without the boot manager the list gets a null collection, which ItemCount counts as 0.
  RefillList(primary,
             track.Installed ? PrimaryTableItems(track.CurrentMbr, track.Program) : nullptr);
}

}  // namespace torvik
