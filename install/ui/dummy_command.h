#pragma once
// The Dummy command of the main window: a DUMMY slot of the partition table
// over the boot manager's entries, so that no other partitioning program
// takes their space for free. Changes only the working buffer and the
// "Boottable" list.

#include "shared_ui/tool_host.h"

namespace torvik {

void RunDummyCommand(ToolHost& host);

}  // namespace torvik
