#include "install/ui/boot_sector_file.h"

#include <memory>
#include <variant>

#include "install/saved_boot_sector.h"
#include "tui/commands.h"
#include "tui/file_dialog.h"

namespace torvik {

std::string AskBootSectorFile(ToolHost& host, const char* title) {
  // The name line starts as the usual name every time.
  tui::DialogData data{std::string(kSavedBootSectorName)};
  auto dialog = std::make_unique<tui::FileDialog>(kSavedBootSectorName, title, "~N~ame",
                                                  kBootSectorHistoryId);
  if (host.ExecDialogData(std::move(dialog), &data) != tui::cmOK) return {};
  if (data.empty() || !std::holds_alternative<std::string>(data.front())) return {};
  return std::get<std::string>(data.front());
}

}  // namespace torvik
