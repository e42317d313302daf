#pragma once
// What the dialogs of the subsystems see of the running tool: the working
// buffers, the disk, the geometry read at start-up, the two lists of the main
// window and the application's ways of running dialogs. ManagerApp is the one
// implementation; tests may supply their own.

#include <cstdint>
#include <memory>
#include <string>

#include "disk/bios_disk.h"
#include "disk/disk_content.h"
#include "disk/sector_device.h"
#include "install/track_model.h"
#include "tui/application.h"
#include "tui/dialog.h"
#include "tui/dialog_data.h"
#include "tui/list_box.h"

namespace torvik {

class ToolHost {
 public:
  virtual ~ToolHost() = default;

  virtual tui::Application& App() = 0;
  virtual TrackModel& Track() = 0;
  virtual SectorDevice& Disk() = 0;
  virtual const DiskGeometry& Geometry() const = 0;
  // The main window's two lists: the boot manager's entries ("Primary
  // partitiontable") and the four partition slots ("Boottable").
  virtual tui::ListBox& BootEntryList() = 0;
  virtual tui::ListBox& PartitionSlotList() = 0;

  // Runs the dialog modally, disposes of it, and gives the low 8 bits of the
  // command that ended the run.
  virtual std::uint8_t ExecAndDispose(std::unique_ptr<tui::Dialog> dialog) = 0;
  // Runs the dialog with its controls loaded from `data` (if given) and
  // stores their values back unless it was cancelled.
  virtual std::uint16_t ExecDialogData(std::unique_ptr<tui::Dialog> dialog,
                                       tui::DialogData* data) = 0;
  virtual void Beep() = 0;
  // The path the disk was opened by (empty when it has none, as in tests):
  // no file the tool writes may replace it.
  virtual std::string DiskPath() const { return {}; }
  // Keeps sectors 1 to 5 as the disk holds them, before a write named
  // `operation` ("save", "install", "deinstall"). Empty when done or when
  // backups are off; else why not, and the write must not happen.
  virtual std::string BackUpTrack(const std::string& /*operation*/) { return {}; }
  // What the disk holds as a whole, asked when the answer is needed (the
  // probe reads the disk): probed through DiskPath() when there is one,
  // else what sector 1 as read tells.
  virtual DiskContent ProbeDisk() {
    if (DiskPath().empty()) return SectorOneContent(Track().CurrentMbr);
    return ProbeDiskContent(DiskPath(), Track().CurrentMbr);
  }
};

}  // namespace torvik
