#include "install/ui/deinstall.h"

#include <string>

#include "install/deinstall_track.h"
#include "install/saved_boot_sector.h"
#include "install/ui/boot_sector_file.h"
#include "shared_ui/deinstall_texts.h"
#include "install/vanishing_partitions.h"
#include "tui/commands.h"
#include "tui/message_box.h"
#include "tui/shown_path.h"

namespace torvik {

bool DeinstallBootManager(ToolHost& host) {
  if (tui::MessageBox("Deinstalling TORVIK? Are You SURE?", tui::mfWarning | tui::mfYesNoCancel) !=
      tui::cmYes) {
    return false;
  }

  const std::string path = AskBootSectorFile(host, "Enter name of saved bootsector");
  if (path.empty()) return false;

  // A sector buffer of its own: the working buffers keep describing the disk
  // until the tool ends.
  // A file whose read never returns (a stalled network or FUSE file) must
  // not keep the tool from stopping when asked to.
  const SavedBootSectorRead read =
      ReadSavedBootSector(path, [&host] { return host.App().StopRequested(); });
  if (read.stopped) return false;
  const std::string shownPath = tui::ShownPath(path);
  if (!read.sector || !IsValidSavedBootSector(*read.sector)) {
    tui::MessageBox(InvalidBootSectorText(shownPath, read), tui::mfError | tui::mfOKButton);
    return false;
  }
  const MbrSector& saved = *read.sector;

  // Only a warning: the confirmation after it decides.
  const TrackModel& track = host.Track();
  const auto vanishing = VanishingPartitions(track.CurrentMbr, track.Installed, saved);
  if (!vanishing.empty()) {
    tui::MessageBox(VanishingWarningText(vanishing, track.Program),
                    tui::mfWarning | tui::mfOKButton);
  }

  if (tui::MessageBox(ConfirmRestoreText(shownPath), tui::mfConfirmation | tui::mfYesNoCancel) !=
      tui::cmYes) {
    return false;
  }

  if (const std::string failure = host.BackUpTrack("deinstall"); !failure.empty()) {
    tui::MessageBox(failure, tui::mfError | tui::mfOKButton);
    return false;
  }
  const DeinstallResult result = DeinstallTrack(host.Disk(), saved);
  if (!result.MbrRestored()) {
    tui::MessageBox(RestoreFailedText(result), tui::mfError | tui::mfOKButton);
    return false;
  }
  tui::MessageBox(DeinstalledText(result), tui::mfInformation | tui::mfOKButton);
  return true;
}

}  // namespace torvik
