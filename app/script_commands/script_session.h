#pragma once
// What every command shares: the disk opened as the screen opens it (a disk
// in use or only readable is refused, a dry run never opens for writing),
// the track read by the start-up reads, and the carrying out of a planned
// change (warnings, the dry run's report, the backup, the write).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/script_commands/script_arguments.h"
#include "app/script_commands/script_commands.h"
#include "disk/disk_content.h"
#include "disk/disk_device.h"
#include "install/track_model.h"
#include "install/track_span.h"

namespace torvik {

struct ScriptDisk {
  std::unique_ptr<DiskDevice> Device;
  TrackModel Track;
  DiskGeometry Geometry;
  TrackSpan Before{};  // sectors 1 to 5 as read
};

// Opens arguments.Disk and reads the track; an exit code other than 0 when
// that failed (said on context.Err).
int OpenScriptDisk(const ScriptArguments& arguments, ScriptContext& context, ScriptDisk& disk);

// OpenScriptDisk for the commands the main window disables on a track
// without the boot manager: such a track is refused too.
int OpenManagedDisk(const ScriptArguments& arguments, ScriptContext& context, ScriptDisk& disk);

struct PlannedChange {
  std::string Operation;  // names the backup: "install", "save", ...
  TrackSpan After{};
  // Shown before the write; any of them stops the command unless --yes.
  // These and the notes are the dialogs' texts, in CP437.
  std::vector<std::string> Warnings;
  // Told after the write (or the dry run), asking nothing.
  std::vector<std::string> Notes;
  // Runs just before the backup and the write (a file the command keeps);
  // a failure text stops the command with nothing written.
  std::function<std::string()> Prepare;
  // The write itself; its failure text, or empty.
  std::function<std::string(SectorDevice&)> Write;
};

// Warnings first; a dry run reports and stops; otherwise the backup of
// sectors 1 to 5 and the write. A change that changes no byte writes nothing.
int CarryOut(const ScriptArguments& arguments, ScriptContext& context, ScriptDisk& disk,
             const PlannedChange& change);

// "torvik: TEXT" on context.Err, for each line of the UTF-8 text.
void Tell(ScriptContext& context, const std::string& text);

// What the disk holds as a whole, probed as the screen probes it: through
// the device's probe path where libblkid can read one, else over the first
// track.
DiskContent ProbeScriptDisk(ScriptDisk& disk);

// Tell and the code.
int Refuse(ScriptContext& context, const std::string& text, int exitCode = kExitError);

// A text of the dialogs (CP437, as the screen shows it) in UTF-8.
std::string Utf8Of(const std::string& cp437Text);

}  // namespace torvik
