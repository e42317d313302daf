#pragma once
// The application: reads the first track at start-up, shows it in the main
// window and answers the main window's commands.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared_ui/tool_host.h"
#include "app/track_backup.h"
#include "disk/bios_disk.h"
#include "install/track_model.h"
#include "tui/application.h"
#include "tui/list_box.h"

namespace torvik {

struct StartupOptions {
  // The disk could only be opened for reading: every write will fail, and
  // the user is told so once the main window is up.
  bool readOnly = false;
  // Another program held the disk open for writing, which is why it was
  // opened read-only: said before the read-only notice.
  bool inUse = false;
  // The path the disk was opened by.
  std::string diskPath = {};
  // Where sectors 1 to 5 are kept before each write; off unless enabled.
  BackupSettings backups = {};
  // The disk's size, recorded with each backup.
  std::uint64_t diskSectors = 0;
  // The file libblkid reads to tell what the disk holds, asked for at the
  // first probe, as a disk behind NBD copies the regions that matter then;
  // empty: the first track read through the tool's own transfers. Unset:
  // diskPath.
  std::function<std::string()> probePath = {};
};

class ManagerApp : public tui::Application, public ToolHost {
 public:
  // Builds the screen, then reads sector 1 and sectors 2 to 4 into `track`,
  // sets its Installed flag and reads the drive geometry into `geometry`.
  ManagerApp(tui::Terminal& terminal, SectorDevice& disk, TrackModel& track, DiskGeometry& geometry,
             StartupOptions options = {});

  void HandleEvent(tui::Event& event) override;

  // Builds the main window, fills the lists, sets the command states, tells
  // of start-up problems, and runs the event loop until the quit command.
  void Run() override;

  // Runs the dialog modally, disposes of it, and gives the low 8 bits of the
  // command that ended the run.
  std::uint8_t ExecAndDispose(std::unique_ptr<tui::Dialog> dialog) override;

  // Runs the dialog modally with its controls loaded from `data` (if given),
  // and stores the controls' values back unless it was cancelled. A dialog
  // that refuses to run gives the cancel command, silently.
  std::uint16_t ExecDialogData(std::unique_ptr<tui::Dialog> dialog, tui::DialogData* data) override;

  // A short 1000 Hz tone.
  void Beep() override;
  std::string DiskPath() const override { return options_.diskPath; }
  std::string BackUpTrack(const std::string& operation) override;
  DiskContent ProbeDisk() override;

  bool Installed() const { return track_.Installed; }
  tui::Application& App() override { return *this; }
  TrackModel& Track() override { return track_; }
  SectorDevice& Disk() override { return disk_; }
  const DiskGeometry& Geometry() const override { return geometry_; }
  tui::ListBox& BootEntryList() override { return *PrimaryList; }
  tui::ListBox& PartitionSlotList() override { return *BootList; }
  // Whether the "Primary partitiontable" list holds no items.
  bool PrimaryEmpty() const;

  tui::Dialog* MainWindow = nullptr;
  tui::ListBox* PrimaryList = nullptr;  // the boot entries ("Primary partitiontable")
  tui::ListBox* BootList = nullptr;     // the partition slots ("Boottable")

 private:
  void About();
  void Remove();
  void Save();
  void Reload();
  // The notices of a disk that cannot be written.
  void ReportReadOnly();

  SectorDevice& disk_;
  TrackModel& track_;
  DiskGeometry& geometry_;
  StartupOptions options_;
  TrackReadResult startupRead_;
};

}  // namespace torvik
