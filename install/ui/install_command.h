#pragma once
// The install command of the main window: the install dialog, run modally.

#include "app/tool_host.h"

namespace torvik {

void RunInstallCommand(ToolHost& host);

}  // namespace torvik
