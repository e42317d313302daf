#include "install/ui/install_dialog.h"

#include <memory>
#include <string>

#include "app/command_states.h"
#include "app/commands.h"
#include "app/read_failure_boxes.h"
#include "app/table_lists.h"
#include "app/table_texts.h"
#include "app/transfer_messages.h"
#include "boot/boot_images.h"
#include "install/entry_append.h"
#include "install/install_warnings.h"
#include "install/installation_write.h"
#include "install/last_boot_copy.h"
#include "install/menu_lines.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "install/saved_boot_sector.h"
#include "install/ui/boot_sector_file.h"
#include "install/ui/install_items.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/message_box.h"
#include "tui/scroll_bar.h"
#include "tui/static_text.h"

namespace torvik {
namespace {

constexpr tui::Rect kFrame{0, 5, 80, 17};
constexpr std::uint16_t kSaveOldTableChecked = 1;

bool IsEmpty(const tui::ListBox& list) {
  return list.List() == nullptr || list.List()->Count() == 0;
}

void ErrorBox(const std::string& text) { tui::MessageBox(text, tui::mfError | tui::mfOKButton); }

}  // namespace

InstallDialog::InstallDialog(ToolHost& host)
    : tui::Dialog(kFrame, "Install Orvale-Bootmanager"), host_(host) {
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
  NewTableList->NewList(std::make_unique<tui::StringCollection>(4, 4));
  SaveOldTableBox->SetValue16(kSaveOldTableChecked);
  OldTableList->Focus();
}

InstallDialog::~InstallDialog() {
  host_.Beep();
  TrackModel& track = host_.Track();
  const TrackReadResult read = ReadTrack(host_.Disk(), track);
  track.Installed = IsInstalled(track.CurrentMbr, track.Program);
  RefillTableLists(host_.Boot(), host_.Primary(), track);
  ApplyCommandStates(host_.App(), CommandMoment::InstallClosed, IsEmpty(host_.Primary()));
  ShowReadFailures(read);
}

void InstallDialog::HandleEvent(tui::Event& event) {
  tui::Dialog::HandleEvent(event);
  if (event.kind != tui::EventKind::Command) return;
  switch (event.command) {
    case cmMoveRight:
      MoveRight();
      break;
    case cmMoveLeft:
      MoveLeft();
      break;
    case cmInstallOk:
      InstallOk();
      break;
    default:
      return;
  }
  event.Clear();
}

void InstallDialog::MoveFocusedItem(tui::ListBox& from, tui::ListBox& to) {
  const auto item = static_cast<std::size_t>(from.Focused());
  auto source = from.DetachList();
  auto target = to.DetachList();
  target->Insert(source->At(item));
  source->AtRemove(item);
  from.NewList(std::move(source));
  to.NewList(std::move(target));
}

void InstallDialog::MoveRight() {
  if (IsEmpty(*OldTableList)) return;
  const std::string& text = OldTableList->List()->At(static_cast<std::size_t>(OldTableList->Focused()));
  const TrackModel& track = host_.Track();
  // On a disk with the boot manager, slot 2 usually holds the menu's copy
  // of the entry booted last: taking it would list that entry twice and
  // empty the slot the loader falls back to. A partition of its own there
  // may move, since the next boot through the menu would overwrite it.
  const bool lastBootCopy = track.Installed && SlotNumberOfItem(text) == kLastBootSlotNumber &&
                            IsLastBootCopy(track.CurrentMbr, MenuEntryCount(track.Program));
  if (MakesNoSenseToMove(text) || lastBootCopy) {
    ErrorBox(kNoSenseText);
    return;
  }
  MoveFocusedItem(*OldTableList, *NewTableList);
}

void InstallDialog::MoveLeft() {
  if (IsEmpty(*NewTableList)) return;
  MoveFocusedItem(*NewTableList, *OldTableList);
}

std::vector<int> InstallDialog::ChosenSlots() const {
  std::vector<int> slots;
  const tui::StringCollection* items = NewTableList->List();
  for (std::size_t i = 0; items != nullptr && i < items->Count(); ++i) {
    if (const auto slot = SlotNumberOfItem(items->At(i))) slots.push_back(*slot);
  }
  return slots;
}

void InstallDialog::InstallOk() {
  const std::vector<int> slots = ChosenSlots();
  if (slots.empty()) return;
  if (host_.Track().Installed) {
    AddToInstalled(slots);
  } else {
    InstallNew(slots);
  }
}

void InstallDialog::InstallNew(std::span<const int> slots) {
  TrackModel& track = host_.Track();
  // The new table is built from the partition table as read; without it the
  // disk would lose its partitions.
  if (const std::string unread = UnreadTrackText(track.LastRead, "the boot manager cannot be installed.");
      !unread.empty()) {
    ErrorBox(unread);
    return;
  }
  if ((SaveOldTableBox->Value() & kSaveOldTableChecked) != 0) SaveOldBootSector();
  BuildNewMbr(MbrLoader, track.CurrentMbr, slots, track.NewMbr);
  // The menu is built apart from the program-sector buffer, which keeps
  // what the disk holds until the new track is written.
  ProgramSectors program{};
  BuildMenuProgram(BootMenuProgram, track.NewMbr, program);
  ShowWarnings(0, slots);
  Activate(track.NewMbr, program);
}

void InstallDialog::AddToInstalled(std::span<const int> slots) {
  const TrackModel& track = host_.Track();
  // The entries join the table and the menu as read; unread buffers would
  // put bytes nobody has seen on the disk.
  if (const std::string unread = UnreadTrackText(track.LastRead, "no entries can be added.");
      !unread.empty()) {
    ErrorBox(unread);
    return;
  }
  const int existing = MenuEntryCount(track.Program);
  MbrSector mbr = track.CurrentMbr;
  ProgramSectors program = track.Program;
  if (!AppendBootEntries(mbr, program, existing, slots)) {
    tui::MessageBox(kTableFullText, tui::mfInformation | tui::mfOKButton);
    return;
  }
  ShowWarnings(existing, slots);
  Activate(mbr, program);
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

void InstallDialog::ShowWarnings(int existingEntries, std::span<const int> slots) {
  const TrackModel& track = host_.Track();
  const auto warnings = InstallWarnings(
      {track.CurrentMbr, track.Program, track.Installed, existingEntries, slots, host_.Geometry()});
  for (const std::string& text : warnings) tui::MessageBox(text, tui::mfWarning | tui::mfOKButton);
}

void InstallDialog::Activate(const MbrSector& mbr, const ProgramSectors& program) {
  if (tui::MessageBox(kActivateQuestion, tui::mfWarning | tui::mfYesNoCancel) != tui::cmYes) {
    return;
  }
  TrackModel& track = host_.Track();
  const InstallationWriteResult result =
      WriteInstallation(host_.Disk(), mbr, program, track.CurrentMbr, track.ProgramOnDisk);
  const std::string programFailed =
      WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.ProgramStatus);
  if (result.ProgramStatus != 0 && result.RestoreStatus == 0) {
    ErrorBox(programFailed +
             ". Sector 1 was not written: the old master boot record stays in force.");
  } else if (result.ProgramStatus != 0) {
    ErrorBox(programFailed + ". " +
             WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.RestoreStatus) +
             " when putting them back: they may hold the new boot menu beside the old sector "
             "1, which still boots; Install writes the boot manager again.");
  } else if (result.MbrStatus != 0 && result.MbrPutBackStatus != 0) {
    ErrorBox(WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) + ". " +
             WriteFailureText(kMbrSectorNumber, 1, result.MbrPutBackStatus) +
             " when putting it back: it holds the new loader or the old master boot record, "
             "and sectors 2 to 4 the new boot menu, which either boots.");
  } else if (result.MbrStatus != 0 && result.RestoreStatus == 0) {
    ErrorBox(WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) +
             ". Sectors 2 to 4 were put back as they were: the old master boot record stays "
             "in force.");
  } else if (result.MbrStatus != 0) {
    ErrorBox(WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) + ". " +
             WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.RestoreStatus) +
             " when putting them back: they hold the new boot menu beside the old sector 1.");
  } else {
    track.CurrentMbr = mbr;
    track.Program = program;
    track.ProgramOnDisk = program;
  }
  EndModal(tui::cmOK);
}

}  // namespace torvik
