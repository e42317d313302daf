#pragma once
// Taking the boot manager off the disk: a saved master boot record is put
// back into sector 1 and the sectors of the boot menu are cleared.

#include "shared_ui/tool_host.h"

namespace torvik {

// True when the saved sector has been written to the disk; the tool then
// ends. False when nothing was written.
bool DeinstallBootManager(ToolHost& host);

}  // namespace torvik
