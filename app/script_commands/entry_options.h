#pragma once
// The edit dialog's Ok without the dialog: the fields given on the command
// line (--name, --type, --first, --last) in place of what the dialog would
// load, the others as it loads them, checked and stored by the functions
// the dialog uses.
#include <string>

#include "app/script_commands/script_arguments.h"
#include "disk/bios_disk.h"
#include "install/track_model.h"

namespace torvik {

struct EntryEditResult {
  int ExitCode = 0;   // 0 stored; 1 refused for the disk; 2 a malformed option
  std::string Error;  // CP437, when not stored
};

// Edits boot entry `entry` (1..13) in the track's buffers; nothing changes
// unless it is stored.
EntryEditResult EditEntry(TrackModel& track, const DiskGeometry& geometry, int entry,
                          const EntryEditOptions& options);

}  // namespace torvik
