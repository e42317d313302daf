/*
 * Adds an entry in two stages: the buffers and the list get a provisional entry first, then the
 * edit dialog runs over it as over an existing one. PlanAddEntry decides whether there is room,
 * and a snapshot taken before the first change lets TakeBack undo everything when the dialog
 * closes with anything but OK. The dialog itself stores the final values.
 */
#include "install/ui/add_command.h"

#include <string>
#include <vector>

#include "shared_ui/command_states.h"
#include "shared_ui/install_choice.h"
#include "shared_ui/table_lists.h"
#include "shared_ui/table_texts.h"
#include "install/ui/edit_command.h"
#include "install/add_plan.h"
#include "install/entry_append.h"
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

// Here n is the count before the addition, so the new item sits at index n. It must go before the
// dropped items return behind the first n.
void TakeBack(ToolHost& host, const AddSnapshot& before, int n) {
  host.Track().CurrentMbr = before.mbr;
  host.Track().Program = before.program;
  tui::ListBox& list = host.BootEntryList();
  auto items = list.DetachList();
  if (items) {
    items->AtRemove(static_cast<std::size_t>(n));
    for (const std::string& text : before.dropped) items->Insert(text);
  }
  // A list that had no collection gets none back, rather than an empty one. The focus is set
  // afterwards because NewList moves it to the first item.
  list.NewList(before.hadItems ? std::move(items) : nullptr);
  list.FocusItem(before.focused);
}

}  // namespace

void RunAddCommand(ToolHost& host) { RunAddCommand(host, RunEditDialog); }

void RunAddCommand(ToolHost& host, const EditDialogRunner& runEditDialog) {
  TrackModel& track = host.Track();
  const AddPlan plan = PlanAddEntry(track, host.Geometry(), ItemCount(host.BootEntryList()));
  switch (plan.Outcome) {
    case AddOutcome::TableFull:
      tui::MessageBox(kTableFullText, tui::mfInformation | tui::mfOKButton);
      return;
    case AddOutcome::NoFreeCylinder:
      tui::MessageBox(kNoFreeCylinderText, tui::mfInformation | tui::mfOKButton);
      return;
    case AddOutcome::Ready: break;
  }
  // Asked before anything has changed, so a refusal needs no undo.
  if (plan.OverwritesDiskSignature &&
      tui::MessageBox(kAddOverDiskSignatureQuestion, tui::mfWarning | tui::mfOKCancel) !=
          tui::cmOK) {
    return;
  }
  const int n = plan.Entries;

  AddSnapshot before{track.CurrentMbr,
                     track.Program,
                     host.BootEntryList().Focused(),
                     host.BootEntryList().List() != nullptr,
                     {}};
  AppendBootEntry(track, n, plan.Fields, kNewEntryName);
  tui::ListBox& list = host.BootEntryList();
  auto items = list.DetachList();
  if (items) {
    // Taken from the end and put in front, the dropped items keep their order: with n = 2 and
    // items A, B, C, D, first D and then C is removed, giving C, D.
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
  // The list must hold the new item before the dialog opens, which reads its name from there and
  // replaces it on OK.
  list.NewList(std::move(items));

  if (runEditDialog(host, n + 1) != tui::cmOK) {
    TakeBack(host, before, n);
    return;
  }
  // The entry just added keeps the list from being empty.
  constexpr bool primaryEmpty = false;
  ApplyCommandStates(host.App(), CommandMoment::EditClosedOk, primaryEmpty);
  ApplyCommandStates(host.App(), CommandMoment::EntryAdded, primaryEmpty);
}

}  // namespace torvik
