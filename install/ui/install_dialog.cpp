/*
 * Two lists trade partition items, and Ok turns the right one into a new boot track. The item
 * texts are the record of the choice: ChosenSlots parses slot numbers out of them,
 * PlanInstallation builds the sectors, and Activate writes them after a Yes. An empty or refused
 * choice returns early with the dialog still open. The host's TrackModel is shared with the main
 * window, so the destructor reads it anew from the disk whatever the outcome.
 */
#include "install/ui/install_dialog.h"

#include <memory>
#include <optional>
#include <string>

#include "shared_ui/command_states.h"
#include "shared_ui/commands.h"
#include "shared_ui/read_failure_boxes.h"
#include "shared_ui/table_lists.h"
#include "shared_ui/table_texts.h"
#include "shared_ui/transfer_messages.h"
#include "boot/boot_images.h"
#include "install/install_plan.h"
#include "install/installation_write.h"
#include "install/saved_boot_sector.h"
#include "install/ui/boot_sector_file.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/message_box.h"
#include "tui/scroll_bar.h"
#include "tui/static_text.h"

namespace torvik {
namespace {

constexpr tui::Rect kFrame{0, 5, 80, 17};
constexpr std::uint16_t kSaveOldTableChecked = 1;

// A box without a collection counts as empty too. Both moves check this before they use the
// focused index, which would otherwise name no item.
bool IsEmpty(const tui::ListBox& list) {
  return list.List() == nullptr || list.List()->Count() == 0;
}

void ErrorBox(const std::string& text) { tui::MessageBox(text, tui::mfError | tui::mfOKButton); }

}  // namespace

InstallDialog::InstallDialog(ToolHost& host)
    : tui::Dialog(kFrame, "Install Orvale-Bootmanager"), host_(host) {
  // Each bar is made before its list, whose constructor takes the pointer. The dialog owns the
  // controls; the members are plain pointers into it.
  auto* oldBar = Insert(std::make_unique<tui::ScrollBar>(tui::Rect{33, 3, 34, 7}));
  OldTableList = Insert(std::make_unique<tui::ListBox>(tui::Rect{3, 3, 33, 7}, 1, oldBar));
  auto* newBar = Insert(std::make_unique<tui::ScrollBar>(tui::Rect{77, 3, 78, 7}));
  NewTableList = Insert(std::make_unique<tui::ListBox>(tui::Rect{47, 3, 77, 7}, 1, newBar));
  Insert(std::make_unique<tui::Button>(tui::Rect{34, 3, 46, 5}, "~>~ Move >", cmMoveRight));
  Insert(std::make_unique<tui::Button>(tui::Rect{34, 5, 46, 7}, "~<~ Move <", cmMoveLeft));
  SaveOldTableBox = Insert(std::make_unique<tui::CheckBoxes>(
      tui::Rect{3, 8, 23, 9}, std::vector<std::string>{"Save old table"}));
  Insert(std::make_unique<tui::Button>(tui::Rect{67, 9, 77, 11}, "~C~ancel", tui::cmCancel));
  Insert(std::make_unique<tui::Button>(tui::Rect{57, 9, 67, 11}, "~O~k", cmInstallOk));
  Insert(std::make_unique<tui::StaticText>(tui::Rect{3, 2, 21, 3}, "Original boottable"));
  Insert(std::make_unique<tui::StaticText>(tui::Rect{47, 2, 68, 3}, "New primary boottable"));

  OldTableList->NewList(BootTableItems(host_.Track().CurrentMbr));
  // An empty collection, not none at all: MoveFocusedItem detaches it and inserts into it without
  // a null check.
  NewTableList->NewList(std::make_unique<tui::StringCollection>(4, 4));
  SaveOldTableBox->SetValue16(kSaveOldTableChecked);
  OldTableList->Focus();
}

InstallDialog::~InstallDialog() {
  host_.Beep();
  TrackModel& track = host_.Track();
  // The order matters: IsInstalled judges the bytes just read, the lists are filled from them, and
  // the command states depend on whether the boot entry list came out empty. Failures are shown
  // last, over a main window that is already up to date.
  const TrackReadResult read = ReadTrack(host_.Disk(), track);
  track.Installed = IsInstalled(track.CurrentMbr, track.Program);
  RefillTableLists(host_.PartitionSlotList(), host_.BootEntryList(), track);
  ApplyCommandStates(host_.App(), CommandMoment::InstallClosed, IsEmpty(host_.BootEntryList()));
  ShowReadFailures(read);
}

void InstallDialog::HandleEvent(tui::Event& event) {
  tui::Dialog::HandleEvent(event);
  if (event.kind != tui::EventKind::Command) return;
  switch (event.command) {
    case cmMoveRight: MoveRight(); break;
    case cmMoveLeft: MoveLeft(); break;
    case cmInstallOk: InstallOk(); break;
    // Other commands leave here without being cleared, so they stay available to whoever handles
    // them next.
    default: return;
  }
  event.Clear();
}

void InstallDialog::MoveFocusedItem(tui::ListBox& from, tui::ListBox& to) {
  // The index is taken while the box still has its list. With slots 1, 2, 3 and the second focused
  // it is 1: the source keeps 1, 3 and the target gains 2 at its end.
  const auto item = static_cast<std::size_t>(from.Focused());
  auto source = from.DetachList();
  auto target = to.DetachList();
  // Inserted before it is removed, because the source's text is gone after AtRemove.
  target->Insert(source->At(item));
  source->AtRemove(item);
  from.NewList(std::move(source));
  to.NewList(std::move(target));
}

void InstallDialog::MoveRight() {
  if (IsEmpty(*OldTableList)) return;
  const std::string& text =
      OldTableList->List()->At(static_cast<std::size_t>(OldTableList->Focused()));
  const std::optional<int> slot = SlotNumberOfItem(text);
  // The slot is dereferenced only when the text gave one; both cases show the same box and move
  // nothing.
  if (!slot || !SlotMayBecomeEntry(host_.Track(), *slot)) {
    ErrorBox(kNoSenseText);
    return;
  }
  MoveFocusedItem(*OldTableList, *NewTableList);
}

void InstallDialog::MoveLeft() {
  if (IsEmpty(*NewTableList)) return;
  // The item returns to the end, so slot 1 moved right and back leaves 2, 3, 4, 1. That does no
  // harm, as the slot number comes from the text and not from the position.
  MoveFocusedItem(*NewTableList, *OldTableList);
}

std::vector<int> InstallDialog::ChosenSlots() const {
  std::vector<int> slots;
  const tui::StringCollection* items = NewTableList->List();
  for (std::size_t i = 0; items != nullptr && i < items->Count(); ++i) {
    // Items without a slot number are skipped. A list showing slot 3 above slot 1 gives {3, 1},
    // which becomes the menu order.
    if (const auto slot = SlotNumberOfItem(items->At(i))) slots.push_back(*slot);
  }
  return slots;
}

void InstallDialog::InstallOk() {
  const std::vector<int> slots = ChosenSlots();
  if (slots.empty()) return;
  TrackModel& track = host_.Track();
  InstallPlan plan = PlanInstallation(track, slots, host_.Geometry(), MbrLoader, BootMenuProgram);
  // Both refusals come before the save and before NewMbr is set, so a plan that cannot be carried
  // out changes nothing.
  if (plan.Status == InstallPlanStatus::TableFull) {
    tui::MessageBox(kTableFullText, tui::mfInformation | tui::mfOKButton);
    return;
  }
  if (plan.Status != InstallPlanStatus::Ready) {
    ErrorBox(InstallRefusalText(track, plan));
    return;
  }
  // With the boot manager installed, sector 1 is already its own, so there is no original to save
  // and NewMbr stays as it is.
  if (!track.Installed) {
    if ((SaveOldTableBox->Value() & kSaveOldTableChecked) != 0) SaveOldBootSector();
    track.NewMbr = plan.Mbr;
  }
  for (const std::string& text : plan.Warnings) {
    tui::MessageBox(text, tui::mfWarning | tui::mfOKButton);
  }
  Activate(plan.Mbr, plan.Program);
}

void InstallDialog::SaveOldBootSector() {
  const std::string path = AskBootSectorFile(host_, "Save Bootsector");
  if (path.empty()) return;
  // The installation goes on: the user can still answer No.
  const SavedWriteReport report =
      SavedWriteReportOf(WriteSavedBootSector(path, host_.Track().CurrentMbr, host_.DiskPath()));
  if (!report.text.empty())
    tui::MessageBox(report.text, (report.error ? tui::mfError : tui::mfWarning) | tui::mfOKButton);
}

void InstallDialog::Activate(const MbrSector& mbr, const ProgramSectors& program) {
  if (tui::MessageBox(kActivateQuestion, tui::mfWarning | tui::mfYesNoCancel) != tui::cmYes) {
    return;
  }
  // The backup is made after the Yes but before the first write; if it fails, the disk is
  // untouched and the dialog stays open.
  if (const std::string failure = host_.BackUpTrack("install"); !failure.empty()) {
    ErrorBox(failure);
    return;
  }
  TrackModel& track = host_.Track();
  const InstallationWriteResult result =
      WriteInstallation(host_.Disk(), mbr, program, track.CurrentMbr, track.ProgramOnDisk);
  if (result.Succeeded()) {
    // The buffers take the new sectors only after a full success. They must not change earlier,
    // since the write is also given the old contents.
    track.CurrentMbr = mbr;
    track.Program = program;
    track.ProgramOnDisk = program;
  } else {
    ErrorBox(InstallationFailureText(result));
  }
  // A failed write ends the dialog as well, so that the destructor's fresh read shows what the
  // disk now holds.
  EndModal(tui::cmOK);
}

}  // namespace torvik
