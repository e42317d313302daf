#pragma once
// The edit command of the main window: the partition edit dialog for the
// focused entry of the "Primary partitiontable", run modally.

#include "app/tool_host.h"

namespace torvik {

void RunEditCommand(ToolHost& host);

}  // namespace torvik
