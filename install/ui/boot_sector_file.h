#pragma once
// The file dialog for a saved boot sector, as installation (to keep the old
// sector 1) and deinstallation (to put it back) both ask for it.

#include <string>

#include "app/tool_host.h"

namespace torvik {

// Offers the usual name and the names taken before under `title`; the full
// path chosen, or empty when the user cancelled.
std::string AskBootSectorFile(ToolHost& host, const char* title);

}  // namespace torvik
