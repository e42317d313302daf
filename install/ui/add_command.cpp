#include "install/ui/add_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_states.h"
#include "app/table_lists.h"
#include "app/table_texts.h"
#include "disk/ui/edit_command.h"
#include "install/disk_map.h"
#include "install/entry_append.h"
#include "install/menu_lines.h"
#include "install/ui/install_dialog.h"
#include "tui/commands.h"
#include "tui/message_box.h"

namespace torvik {
namespace {

// What Add changes, kept so that a cancelled edit leaves no trace.
struct AddSnapshot {
  MbrSector mbr;
  ProgramSectors program;
  int focused;
  bool hadItems;
  // Items behind the menu's entries that the new entry's item replaced.
  std::vector<std::string> dropped;
};

void TakeBack(ToolHost& host, const AddSnapshot& before, int n) {
  host.Track().CurrentMbr = before.mbr;
  host.Track().Program = before.program;
  tui::ListBox& list = host.Primary();
  auto items = list.DetachList();
  if (items) {
    items->AtRemove(static_cast<std::size_t>(n));
    for (const std::string& text : before.dropped) items->Insert(text);
  }
  list.NewList(before.hadItems ? std::move(items) : nullptr);
  list.FocusItem(before.focused);
}

}  // namespace

void RunAddCommand(ToolHost& host) { RunAddCommand(host, RunEditDialog); }

void RunAddCommand(ToolHost& host, const EditDialogRunner& runEditDialog) {
  TrackModel& track = host.Track();
  // The list shows entry 1 also of a menu without entries, whose line is the
  // bottom frame: the new entry takes its place, not the place behind it.
  const int listed = ItemCount(host.Primary());
  const int n = std::min(listed, MenuEntryCount(track.Program));
  if (n >= kBootEntryCount) {
    tui::MessageBox(kTableFullText, tui::mfInformation | tui::mfOKButton);
    return;
  }
  const auto region = LargestFreeRegion(host.Geometry(), MapPartitions(track.CurrentMbr, n));
  if (!region) {
    tui::MessageBox("There is no free cylinder on the disk for a new partition.",
                    tui::mfInformation | tui::mfOKButton);
    return;
  }
  if (AppendOverwritesDiskSignature(track.CurrentMbr, n) &&
      tui::MessageBox("The 13th entry takes the place of the disk signature (bytes 1B8h to "
                      "1BBh), which is not empty. Systems that identify the disk by it may "
                      "no longer recognise it. Add the entry all the same?",
                      tui::mfWarning | tui::mfOKCancel) != tui::cmOK) {
    return;
  }

  AddSnapshot before{track.CurrentMbr, track.Program, host.Primary().Focused(),
                     host.Primary().List() != nullptr, {}};
  AppendBootEntry(track, n, EntryForRegion(host.Geometry(), *region), kNewEntryName);
  tui::ListBox& list = host.Primary();
  auto items = list.DetachList();
  if (items) {
    while (static_cast<int>(items->Count()) > n) {
      before.dropped.insert(before.dropped.begin(), items->At(items->Count() - 1));
      items->AtRemove(items->Count() - 1);
    }
    items->Insert(PrimaryTableItemText(track.CurrentMbr, track.Program, n + 1));
  } else {
    // A list never filled (no boot manager at start-up): the new entry is
    // all the buffers now list.
    items = PrimaryTableItems(track.CurrentMbr, track.Program);
  }
  list.NewList(std::move(items));

  if (runEditDialog(host, n + 1) != tui::cmOK) {
    TakeBack(host, before, n);
    return;
  }
  constexpr bool primaryEmpty = false;
  ApplyCommandStates(host.App(), CommandMoment::EditClosedOk, primaryEmpty);
  ApplyCommandStates(host.App(), CommandMoment::EntryAdded, primaryEmpty);
}

}  // namespace torvik
