#pragma once
// The file dialog for a saved boot sector, as installation (to keep the old
// sector 1) and deinstallation (to put it back) both ask for it, and the
// report of saving the old sector.

#include <string>

#include "shared_ui/tool_host.h"
#include "install/saved_boot_sector.h"

namespace torvik {

// Offers the usual name and the files taken before under `title`; the full
// path chosen (the file system's bytes), or empty when the user cancelled.
std::string AskBootSectorFile(ToolHost& host, const char* title);

// What became of "Save old table": nothing to say when the file was written
// and flushed; a warning when it was written but its folder could not be
// flushed; an error naming the file and why when it was not written.
struct SavedWriteReport {
  bool error = false;
  std::string text;  // CP437; empty when there is nothing to say
};
SavedWriteReport SavedWriteReportOf(const SavedBootSectorWrite& write);

}  // namespace torvik
