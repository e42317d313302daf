#include "app/manager_app.h"

#include "app/about_dialog.h"
#include "app/beep.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/table_lists.h"
#include "app/top_line.h"
#include "app/transfer_messages.h"
#include "install/track_layout.h"
#include "tui/commands.h"
#include "tui/message_box.h"

namespace torvik {

const tui::CommandSet StartupDisabled = {cmAdd,  cmEdit,  cmRemove,   cmReload,
                                         cmSave, cmDummy, cmDeinstall};

ManagerApp::ManagerApp(tui::Terminal& terminal, SectorDevice& disk, TrackModel& track,
                       DiskGeometry& geometry, StartupOptions options)
    : tui::Application(terminal, tui::ApplicationHooks{.menuBar = MakeTopLine, .statusLine = {}}),
      disk_(disk),
      track_(track),
      geometry_(geometry),
      options_(options) {
  startupRead_ = ReadTrack(disk_, track_);
  track_.Installed = IsInstalled(track_.Program);
  GetDriveParameters(disk_, kBootDrive, geometry_);
}

void ManagerApp::Run() {
  MainWindowParts parts = BuildMainWindow();
  PrimaryList = parts.primaryList;
  BootList = parts.bootList;
  if (track_.Installed) RefillList(*PrimaryList, PrimaryTableItems(track_.CurrentMbr, track_.Program));
  RefillList(*BootList, BootTableItems(track_.CurrentMbr));
  MainWindow = Desktop().Insert(std::move(parts.window));

  if (!track_.Installed) DisableCommands(StartupDisabled);

  ReportReadFailures(startupRead_);
  ReportReadOnly();
  tui::Application::Run();
}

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
  tui::Application::HandleEvent(event);
  if (event.kind != tui::EventKind::Command) return;
  switch (event.command) {
    case cmAbout:
      About();
      break;
    case cmRemove:
      Remove();
      break;
    case cmSave:
      Save();
      break;
    case cmReload:
      Reload();
      break;
    case cmEdit:
    case cmInstall:
    case cmDeinstall:
    case cmAdd:
    case cmDummy:
    case cmOverview:
      // Their buttons follow the command states; they do nothing yet.
      break;
    default:
      return;
  }
  event.Clear();
}

std::uint8_t ManagerApp::ExecAndDispose(std::unique_ptr<tui::Dialog> dialog) {
  const tui::Command result = ExecView(*dialog);
  dialog.reset();
  return static_cast<std::uint8_t>(result);
}

std::uint16_t ManagerApp::ExecDialogData(std::unique_ptr<tui::Dialog> dialog,
                                         tui::DialogData* data) {
  tui::Command result = tui::cmCancel;
  if (!ValidView(*dialog)) return result;
  if (data != nullptr) dialog->SetData(*data);
  result = ExecView(*dialog);
  if (result != tui::cmCancel && data != nullptr) *data = dialog->GetData();
  return result;
}

void ManagerApp::Beep() {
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
  auto items = PrimaryList->DetachList();
  const int n = items ? static_cast<int>(items->Count()) : 0;
  if (n == 0 || k > n) {
    PrimaryList->NewList(std::move(items));
    return;
  }
  items->AtRemove(static_cast<std::size_t>(k - 1));
  const bool nowEmpty = items->Count() == 0;
  PrimaryList->NewList(std::move(items));

  RemoveBootEntry(track_, k, n);

  if (nowEmpty) {
    DisableCommands({cmEdit, cmRemove});
  } else {
    EnableCommand(cmRemove);
  }
  EnableCommands({cmReload, cmSave});
}

void ManagerApp::Save() {
  const TrackSaveResult result = SaveTrack(disk_, track_);
  if (result.Refused()) {
    ReportSaveRefusal(result);
    return;
  }
  if (result.Write.MbrStatus != 0) {
    tui::MessageBox(WriteFailureText(kMbrSectorNumber, 1, result.Write.MbrStatus) +
                        ". Nothing else was written.",
                    tui::mfError | tui::mfOKButton);
    return;
  }
  if (result.Write.ProgramStatus != 0) {
    tui::MessageBox(
        WriteFailureText(kProgramFirstSector, kProgramSectorCount, result.Write.ProgramStatus),
        tui::mfError | tui::mfOKButton);
    return;
  }
  // Save stays enabled after a failed write, so that it can be tried again.
  DisableCommand(cmSave);
  EnableCommand(cmDeinstall);
}

void ManagerApp::Reload() {
  const TrackReadResult result = ReadTrack(disk_, track_);
  if (!result.Succeeded()) {
    // The buffers are as they were, and so are the lists and commands.
    ReportReadFailures(result);
    return;
  }
  RefillList(*BootList, BootTableItems(track_.CurrentMbr));
  RefillList(*PrimaryList, PrimaryTableItems(track_.CurrentMbr, track_.Program));
  const bool empty = PrimaryList->List() == nullptr || PrimaryList->List()->Count() == 0;
  if (empty) {
    DisableCommands({cmEdit, cmRemove});
  } else {
    EnableCommands({cmEdit, cmRemove});
  }
  DisableCommands({cmReload, cmSave});
}

void ManagerApp::ReportSaveRefusal(const TrackSaveResult& result) {
  const std::uint8_t trackSectors = kProgramFirstSector + kProgramSectorCount - kMbrSectorNumber;
  if (result.NeverRead) {
    tui::MessageBox(NeverReadText(kMbrSectorNumber, trackSectors), tui::mfError | tui::mfOKButton);
    return;
  }
  // The range of the transfers that failed: sector 1, sectors 2 to 4, or both.
  const bool mbrFailed = result.LastRead.MbrStatus != 0;
  const bool programFailed = result.LastRead.ProgramStatus != 0;
  const std::uint8_t first = mbrFailed ? kMbrSectorNumber : kProgramFirstSector;
  const std::uint8_t count = !programFailed  ? 1
                             : mbrFailed     ? trackSectors
                                             : kProgramSectorCount;
  tui::MessageBox(LastReadFailedText(first, count), tui::mfError | tui::mfOKButton);
}

void ManagerApp::ReportReadFailures(const TrackReadResult& result) {
  if (result.MbrStatus != 0) {
    tui::MessageBox(ReadFailureText(kMbrSectorNumber, 1, result.MbrStatus),
                    tui::mfError | tui::mfOKButton);
  }
  if (result.ProgramStatus != 0) {
    tui::MessageBox(ReadFailureText(kProgramFirstSector, kProgramSectorCount, result.ProgramStatus),
                    tui::mfError | tui::mfOKButton);
  }
}

}  // namespace torvik
