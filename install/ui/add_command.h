#pragma once
// The Add command of the main window: a new entry of the boot manager in
// the largest free region of the disk, named and placed by the user in the
// edit dialog, and taken out again unless that dialog ends with OK.

#include <cstdint>
#include <functional>

#include "shared_ui/tool_host.h"

namespace torvik {

// Runs the edit dialog over entry k and gives the command that closed it.
using EditDialogRunner = std::function<std::uint8_t(ToolHost&, int)>;

// Changes only the working buffers and the "Primary partitiontable" list.
void RunAddCommand(ToolHost& host);
void RunAddCommand(ToolHost& host, const EditDialogRunner& runEditDialog);

}  // namespace torvik
