/*
 * Runs the interactive tool: the constructor loads the first track and the geometry into objects
 * the caller owns, Run shows them, and HandleEvent turns commands into changes. Edits made by
 * Remove stay in the track buffers and the lists until Save writes the buffers to the disk. The
 * two lists and `track_` must therefore change together. Add, Edit, Install and the other larger
 * commands run elsewhere and get this object as their host. The constructor has to come before
 * Run, and the list pointers are null until Run has built the window.
 */
#include "app/manager_app.h"

#include "app/about_dialog.h"
#include "app/beep.h"
#include "shared_ui/command_states.h"
#include "shared_ui/commands.h"
#include "shared_ui/disk_state_texts.h"
#include "app/main_window.h"
#include "install/ui/overview_dialog.h"
#include "shared_ui/read_failure_boxes.h"
#include "shared_ui/table_lists.h"
#include "app/top_line.h"
#include "shared_ui/transfer_messages.h"
#include "install/track_span.h"
#include "install/ui/edit_command.h"
#include "install/ui/add_command.h"
#include "install/ui/deinstall.h"
#include "install/ui/dummy_command.h"
#include "install/ui/install_command.h"
#include "disk_format/track_layout.h"
#include "tui/commands.h"
#include "tui/message_box.h"

namespace torvik {

ManagerApp::ManagerApp(tui::Terminal& terminal, SectorDevice& disk, TrackModel& track,
                       DiskGeometry& geometry, StartupOptions options)
    : tui::Application(terminal, tui::ApplicationHooks{.menuBar = MakeTopLine, .statusLine = {}}),
      disk_(disk),
      track_(track),
      geometry_(geometry),
      options_(options) {
  // The flag below is worked out from the buffers this read fills, so the read comes first. Its
  // result is kept for Run, as no main window exists yet to show a failure over.
  startupRead_ = ReadTrackAtStartup(disk_, track_);
  track_.Installed = IsInstalled(track_.CurrentMbr, track_.Program);
  GetDriveParameters(disk_, kBootDrive, geometry_);
}

void ManagerApp::Run() {
  // The lists belong to the window. Their plain pointers are copied out before the window moves to
  // the desktop and stay valid only as long as it lives.
  MainWindowParts parts = BuildMainWindow();
  PrimaryList = parts.primaryList;
  BootList = parts.bootList;
  RefillTableLists(*BootList, *PrimaryList, track_);
  MainWindow = Desktop().Insert(std::move(parts.window));

  if (!track_.Installed) ApplyCommandStates(*this, CommandMoment::StartupNotInstalled, true);

  // Message boxes wait until the window is in place and filled, so that the user sees the tables
  // behind them.
  ShowReadFailures(startupRead_);
  // Said only of a track read whole: a failed read of sector 1 tells nothing.
  if (startupRead_.Succeeded() &&
      InstallationStateOf(track_.CurrentMbr, track_.Program) == InstallationState::Interrupted) {
    tui::MessageBox(kInterruptedInstallationText, tui::mfInformation | tui::mfOKButton);
  }
  ReportReadOnly();
  tui::Application::Run();
}

// The two notices are independent: a disk that is both in use and read-only brings up two boxes,
// the cause before the consequence.
void ManagerApp::ReportReadOnly() {
  if (options_.inUse) {
    tui::MessageBox("The disk is in use: another program has it open for writing.",
                    tui::mfWarning | tui::mfOKButton);
  }
  if (options_.readOnly) {
    tui::MessageBox("The disk could only be opened for reading: changes cannot be saved.",
                    tui::mfInformation | tui::mfOKButton);
  }
}

void ManagerApp::HandleEvent(tui::Event& event) {
  // The base class goes first; only an event that is still a command afterwards is matched here.
  tui::Application::HandleEvent(event);
  if (event.kind != tui::EventKind::Command) return;
  switch (event.command) {
    case cmAbout: About(); break;
    case cmRemove: Remove(); break;
    case cmSave: Save(); break;
    case cmReload: Reload(); break;
    case cmEdit: RunEditCommand(*this); break;
    case cmInstall: RunInstallCommand(*this); break;
    case cmDeinstall:
      // The lists and buffers no longer describe the disk: the tool ends.
      if (DeinstallBootManager(*this)) PutEvent(tui::Event::FromCommand(tui::cmQuit));
      break;
    case cmAdd: RunAddCommand(*this); break;
    case cmDummy: RunDummyCommand(*this); break;
    case cmOverview: RunOverviewCommand(*this); break;
    // A command not listed leaves uncleared, so whoever looks at the event next still sees it.
    // Those handled above are cleared and cannot run twice.
    default: return;
  }
  event.Clear();
}

std::uint8_t ManagerApp::ExecAndDispose(std::unique_ptr<tui::Dialog> dialog) {
  const tui::Command result = ExecView(*dialog);
  dialog.reset();
  // Commands above 255 lose their high byte here: 257 would come back as 1. A dialog ending with
  // such a command needs ExecDialogData, which keeps 16 bits.
  return static_cast<std::uint8_t>(result);
}

std::uint16_t ManagerApp::ExecDialogData(std::unique_ptr<tui::Dialog> dialog,
                                         tui::DialogData* data) {
  tui::Command result = tui::cmCancel;
  // A dialog that fails this check leaves `data` untouched, just as a cancelled one does, so
  // callers need to test only for the cancel command.
  if (!ValidView(*dialog)) return result;
  if (data != nullptr) dialog->SetData(*data);
  result = ExecView(*dialog);
  if (result != tui::cmCancel && data != nullptr) *data = dialog->GetData();
  return result;
}

DiskContent ManagerApp::ProbeDisk() {
  // Without a path only the sector 1 buffer can be judged. Otherwise a set `probePath` decides,
  // and an empty answer from it is passed on as it is, not replaced by `diskPath`.
  if (options_.diskPath.empty()) return SectorOneContent(track_.CurrentMbr);
  const std::string path = options_.probePath ? options_.probePath() : options_.diskPath;
  return ProbeByPathOrFirstTrack(path, disk_, geometry_.MaxSector, track_.CurrentMbr);
}

bool ManagerApp::PrimaryEmpty() const {
  // Before Run there is no list yet, which counts as empty.
  return PrimaryList == nullptr || ItemCount(*PrimaryList) == 0;
}

void ManagerApp::Beep() {
  // The qualification is needed: inside the class a plain Beep finds this member, which takes no
  // argument.
  torvik::Beep([this] { Bell(); });
}

void ManagerApp::About() { ExecAndDispose(AboutDialog()); }

void ManagerApp::Remove() {
  if (tui::MessageBox("Are you sure to remove partition?",
                      tui::mfConfirmation | tui::mfYesNoCancel) != tui::cmYes) {
    return;
  }
  // The focused entry is taken before the list lets go of its items, which
  // moves its focus back to the first one.
  const int k = static_cast<std::uint8_t>(PrimaryList->Focused() + 1);
  // The items now belong to this function, so each way out below has to hand them back with
  // NewList, or the list would lose them.
  auto items = PrimaryList->DetachList();
  const int n = items ? static_cast<int>(items->Count()) : 0;
  if (n == 0 || k > n) {
    PrimaryList->NewList(std::move(items));
    return;
  }
  // `k` counts from 1, the collection from 0. With the third of five entries focused, k is 3 and n
  // is 5: index 2 goes here, and RemoveBootEntry gets 3 and 5, the count before the removal.
  items->AtRemove(static_cast<std::size_t>(k - 1));
  // Asked before the move below, which leaves `items` null.
  const bool nowEmpty = items->Count() == 0;
  PrimaryList->NewList(std::move(items));

  RemoveBootEntry(track_, k, n);

  ApplyCommandStates(*this, CommandMoment::RemoveConfirmed, nowEmpty);
}

// An empty result means the caller may write, either because the backup was made or because none
// is wanted; any other text is the reason to stop.
std::string ManagerApp::BackUpTrack(const std::string& operation) {
  // A disk opened read-only refuses the write itself: nothing to keep.
  if (!options_.backups.Enabled || options_.readOnly) return {};
  TrackSpan sectors{};
  // The sectors come from the disk and not from `track_`, whose buffers may already hold the edits
  // about to be saved.
  if (const std::uint8_t status = ReadTrackSpan(disk_, sectors); status != 0) {
    return "Cannot write the backup: " +
           ReadFailureText(kMbrSectorNumber, kTrackSpanSectorCount, status) +
           ". Nothing was written (TORVIK_NO_BACKUP=1 turns backups off).";
  }
  const BackupWrite backup =
      WriteBackup(options_.backups, options_.diskPath, options_.diskSectors, operation, sectors);
  return backup.Error.empty() ? std::string() : backup.Error + ". Nothing was written.";
}

void ManagerApp::Save() {
  // A Save that SaveTrack refuses writes nothing and needs no backup.
  if (track_.LastRead && track_.LastRead->Succeeded()) {
    // The backup must be complete before SaveTrack overwrites the sectors, so a failed backup ends
    // the Save with the disk untouched.
    if (const std::string failure = BackUpTrack("save"); !failure.empty()) {
      tui::MessageBox(failure, tui::mfError | tui::mfOKButton);
      return;
    }
  }
  const TrackSaveResult result = SaveTrack(disk_, track_);
  if (const std::string failure = SaveFailureText(result, track_.LastRead); !failure.empty()) {
    tui::MessageBox(failure, tui::mfError | tui::mfOKButton);
    return;
  }
  // Save stays enabled after a failed write, so that it can be tried again.
  ApplyCommandStates(*this, CommandMoment::Saved, PrimaryEmpty());
}

// A successful read replaces the buffers, so edits not yet saved are lost; the lists are then
// rebuilt from the new contents.
void ManagerApp::Reload() {
  const TrackReadResult result = ReadTrack(disk_, track_);
  if (!result.Succeeded()) {
    // The buffers are as they were, and so are the lists and commands.
    ShowReadFailures(result);
    return;
  }
  RefillList(*BootList, BootTableItems(track_.CurrentMbr));
  RefillList(*PrimaryList, PrimaryTableItems(track_.CurrentMbr, track_.Program));
  ApplyCommandStates(*this, CommandMoment::Reloaded, PrimaryEmpty());
}

}  // namespace torvik
