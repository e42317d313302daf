#pragma once
// The dialog that edits one entry of the boot manager's table: its first
// and last cylinder/head/sector, its type and its menu name. Ok stores into
// the working buffers and the "Primary partitiontable" list; nothing goes to
// the disk here.

#include <cstdint>

#include "shared_ui/tool_host.h"
#include "install/boot_entry_edit.h"
#include "tui/dialog.h"

namespace torvik {

class EditPartitionDialog : public tui::Dialog {
 public:
  // Builds the controls for entry `entryNo` (1..13) and loads them from
  // the entry's bytes and its list item (or, for an entry the list does not
  // hold yet, its menu line).
  EditPartitionDialog(ToolHost& host, int entryNo);

  // After the framework's handling: cmCheck shows what Ok would do, cmEditOk
  // stores and closes with cmOK.
  void HandleEvent(tui::Event& event) override;

  std::uint8_t EntryNo = 0;
  // The entry's type when only the "other" choice reaches it, else 0: what
  // the partition id prompt offers first.
  std::uint8_t OtherType = 0;
  // The record as the controls last gave it (Ok or Check).
  EditPartitionData Data;

 private:
  void Check();
  void Ok();
  // The error box for a failed position check; false when there was one.
  bool PositionsPass(PositionsStatus status) const;
  void ReplaceListItem(std::string text);

  ToolHost& host_;
  // The position texts as loaded, to tell whether the user changed them.
  PositionTexts loaded_;
};

}  // namespace torvik
