#pragma once
// The install command of the main window: the install dialog, run modally.

#include "shared_ui/tool_host.h"

namespace torvik {

void RunInstallCommand(ToolHost& host);

}  // namespace torvik
