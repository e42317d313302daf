#pragma once
// The install dialog: the disk's four partition slots on the left, the
// partitions the boot menu shall offer on the right, in menu order. Ok builds
// the new track and, after "Activate Boot-Manager now?", writes it. However
// the dialog ends, its close reads the track again and brings the main
// window up to date.

#include <span>
#include <vector>

#include "shared_ui/install_choice.h"
#include "shared_ui/tool_host.h"
#include "disk_format/track_layout.h"
#include "tui/cluster.h"
#include "tui/dialog.h"
#include "tui/list_box.h"

namespace torvik {

class InstallDialog : public tui::Dialog {
 public:
  explicit InstallDialog(ToolHost& host);
  // The close: a beep, the track read again, both lists of the main window
  // refilled, Installed set anew and the command states of a closed install.
  ~InstallDialog() override;

  void HandleEvent(tui::Event& event) override;

  tui::ListBox* OldTableList = nullptr;
  tui::ListBox* NewTableList = nullptr;
  tui::CheckBoxes* SaveOldTableBox = nullptr;

 private:
  void MoveRight();
  void MoveLeft();
  // Ok: on a disk without the boot manager the saved boot sector first;
  // then the plan of the new track, its warnings and the question.
  void InstallOk();
  void SaveOldBootSector();
  // Asks the question; Yes writes sectors 2 to 4, then sector 1, reports a
  // failed write, and ends the dialog. Anything else leaves it open with
  // the disk and the working buffers as they were.
  void Activate(const MbrSector& mbr, const ProgramSectors& program);
  // Slot numbers of the right list's items, in list order.
  std::vector<int> ChosenSlots() const;
  // Moves the focused item of `from` to the end of `to`; both lists focus
  // their first item afterwards.
  static void MoveFocusedItem(tui::ListBox& from, tui::ListBox& to);

  ToolHost& host_;
};

}  // namespace torvik
