#pragma once
// The Overview command of the main window: the disk at a glance, in a
// dialog that changes nothing. Works without the boot manager too, showing
// the partition table alone.

#include <memory>
#include <string>

#include "shared_ui/tool_host.h"
#include "tui/dialog.h"

namespace torvik {

// The first `bootEntries` entries of the boot manager and the partition
// table of `mbr`, under `geometry`, and below them `holds`, what the disk
// holds in words (when not empty); fits the 23 rows of the desktop.
std::unique_ptr<tui::Dialog> OverviewDialog(const MbrSector& mbr, const ProgramSectors& program,
                                            int bootEntries, const DiskGeometry& geometry,
                                            const std::string& holds = {});

void RunOverviewCommand(ToolHost& host);

}  // namespace torvik
