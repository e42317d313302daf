#include "disk/ui/edit_command.h"

#include "tui/commands.h"

namespace torvik {

void RunEditCommand(ToolHost& /*host*/) {}

std::uint8_t RunEditDialog(ToolHost& /*host*/, int /*entry*/) { return tui::cmCancel; }

}  // namespace torvik
