#include "install/ui/deinstall.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "install/deinstall_track.h"
#include "install/saved_boot_sector.h"
#include "install/ui/deinstall_texts.h"
#include "install/vanishing_partitions.h"
#include "tui/commands.h"
#include "tui/file_dialog.h"
#include "tui/file_list.h"
#include "tui/message_box.h"

namespace torvik {

namespace {

// The full path of the file the user chose, or empty when the dialog was
// cancelled. The name line starts as the offered name every time.
std::string AskSavedBootSectorFile(ToolHost& host) {
  tui::DialogData data{std::string(kSavedBootSectorName)};
  auto dialog = std::make_unique<tui::FileDialog>(kSavedBootSectorName,
                                                  "Enter name of saved bootsector", "~N~ame",
                                                  kBootSectorHistoryId);
  if (host.ExecDialogData(std::move(dialog), &data) != tui::cmOK) return {};
  if (data.empty() || !std::holds_alternative<std::string>(data.front())) return {};
  return std::get<std::string>(data.front());
}

}  // namespace

bool DeinstallBootManager(ToolHost& host) {
  if (tui::MessageBox("Deinstalling TORVIK? Are You SURE?",
                      tui::mfWarning | tui::mfYesNoCancel) != tui::cmYes) {
    return false;
  }

  const std::string path = AskSavedBootSectorFile(host);
  if (path.empty()) return false;

  // A sector buffer of its own: the working buffers keep describing the disk
  // until the tool ends.
  const SavedBootSectorRead read = ReadSavedBootSector(path);
  if (!read.sector || !IsValidSavedBootSector(*read.sector)) {
    const std::string shownName = tui::ShownName(std::filesystem::path(path).filename().string());
    tui::MessageBox(InvalidBootSectorText(shownName, read), tui::mfError | tui::mfOKButton);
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

  if (tui::MessageBox("Click \"YES\" to write bootsector!",
                      tui::mfConfirmation | tui::mfYesNoCancel) != tui::cmYes) {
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
