/*
 * Asks for the file of a saved boot sector and turns the outcome of saving one into words. An
 * empty string stands for "nothing" in both: no file chosen, or no problem to report.
 */
#include "install/ui/boot_sector_file.h"

#include <memory>
#include <variant>

#include "tui/commands.h"
#include "tui/file_dialog.h"
#include "tui/shown_path.h"

namespace torvik {

std::string AskBootSectorFile(ToolHost& host, const char* title) {
  // The name line starts as the usual name every time.
  tui::DialogData data{std::string(kSavedBootSectorName)};
  auto dialog = std::make_unique<tui::FileDialog>(kSavedBootSectorName, title, "~N~ame",
                                                  kBootSectorHistoryId);
  if (host.ExecDialogData(std::move(dialog), &data) != tui::cmOK) return {};
  // An OK with an empty name line also ends as an empty path, which callers treat as a cancel.
  if (data.empty() || !std::holds_alternative<std::string>(data.front())) return {};
  return std::get<std::string>(data.front());
}

SavedWriteReport SavedWriteReportOf(const SavedBootSectorWrite& write) {
  if (write.problem.empty()) return {};
  const std::string file = tui::ShownPath(write.file);
  if (!write.written) return {true, "Cannot write " + file + ": " + write.problem + "."};
  // Not flagged as an error, since the file itself was written.
  return {false, "The old boot sector was saved to " + file +
                     ", but its folder could not be flushed (" + write.problem +
                     "): a power cut now could still undo the save."};
}

}  // namespace torvik
