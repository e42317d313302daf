/*
 * Opens the edit dialog for one entry, either the focused one or one named by the caller. Only the
 * command for the focused entry updates the command states.
 */
#include "install/ui/edit_command.h"

#include <memory>

#include "shared_ui/command_states.h"
#include "install/ui/edit_partition_dialog.h"
#include "disk_format/track_layout.h"
#include "tui/commands.h"

namespace torvik {

void RunEditCommand(ToolHost& host) {
  tui::ListBox& list = host.BootEntryList();
  // The list counts from 0 and entries from 1. An entry of 0 would pass the next test, but
  // RunEditDialog turns it away as a cancel.
  const int entry = static_cast<std::uint8_t>(list.Focused() + 1);
  // The command states keep Edit disabled while the list is empty.
  if (list.List() == nullptr || static_cast<std::size_t>(entry) > list.List()->Count()) return;
  if (RunEditDialog(host, entry) != tui::cmOK) return;
  const bool primaryEmpty = list.List() == nullptr || list.List()->Count() == 0;
  ApplyCommandStates(host.App(), CommandMoment::EditClosedOk, primaryEmpty);
}

std::uint8_t RunEditDialog(ToolHost& host, int entry) {
  if (entry < 1 || entry > kBootEntryCount) return tui::cmCancel;
  return host.ExecAndDispose(std::make_unique<EditPartitionDialog>(host, entry));
}

}  // namespace torvik
