#pragma once
// The edit command of the main window: the partition edit dialog for the
// focused entry of the "Primary partitiontable", run modally.

#include <cstdint>

#include "shared_ui/tool_host.h"

namespace torvik {

void RunEditCommand(ToolHost& host);

// Runs the edit dialog for entry `entry` (1..13) and gives the command that
// closed it: OK after the entry was stored, cancel otherwise. The command
// states are the caller's.
std::uint8_t RunEditDialog(ToolHost& host, int entry);

}  // namespace torvik
