/*
 * Takes a command from opening the disk to the finished write. OpenScriptDisk fills a ScriptDisk
 * with the device, the track model and the sectors as read; the command works out a PlannedChange
 * from it, and CarryOut reports or writes that plan. Before is the base they share: it feeds the
 * dry run's report, the test for an unchanged track and the backup, so it has to stay as read. The
 * functions that return an int give an exit code, and 0 means go on.
 */
#include "app/script_commands/script_session.h"

#include "app/disk_facts.h"
#include "app/listing.h"
#include "app/script_commands/change_report.h"
#include "shared_ui/transfer_messages.h"
#include "disk/bios_disk.h"
#include "disk/open_disk.h"
#include "tui/cp437.h"

namespace torvik {

// An empty text still gives one line with the bare prefix, and a closing newline gives one more:
// for "a\n" start goes from 0 to 2, which still equals the size, so a second, empty line is told.
void Tell(ScriptContext& context, const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    context.Err("torvik: " + text.substr(start, end - start) + "\n");
    start = end + 1;
  }
}

int Refuse(ScriptContext& context, const std::string& text, int exitCode) {
  Tell(context, text);
  return exitCode;
}

std::string Utf8Of(const std::string& cp437Text) {
  // Line by line: a line break is a glyph of its own in CP437.
  std::string text;
  std::size_t start = 0;
  while (start <= cp437Text.size()) {
    std::size_t end = cp437Text.find('\n', start);
    if (end == std::string::npos) end = cp437Text.size();
    text += tui::Cp437ToUtf8(cp437Text.substr(start, end - start));
    // The break is put back only where one was found, so "A\nB" keeps its single break and a text
    // without one gains none.
    if (end < cp437Text.size()) text += '\n';
    start = end + 1;
  }
  return text;
}

// When this fails the reason has been told already and disk may be half filled, as Device is moved
// in before the track is read. Callers therefore return the code at once.
int OpenScriptDisk(const ScriptArguments& arguments, ScriptContext& context, ScriptDisk& disk) {
  // A dry run reads through a descriptor that cannot write, as the listing does.
  DiskOpening opened = OpenDisk(arguments.Disk, arguments.Geometry,
                                arguments.NoAct ? DiskAccess::ReadOnly : DiskAccess::ReadWrite);
  if (!opened.device) return Refuse(context, opened.error);
  // Never wait for the disk: the other program may hold it for long.
  if (opened.device->InUse()) {
    return Refuse(context, arguments.Disk +
                               " is in use: another program has it open for writing. Nothing "
                               "was written.");
  }
  // A dry run asked for a read-only descriptor itself, so only a real run is refused for having
  // got one.
  if (!arguments.NoAct && opened.device->ReadOnly()) {
    return Refuse(context, arguments.Disk +
                               " could only be opened for reading: changes cannot be saved. "
                               "Nothing was written.");
  }
  disk.Device = std::move(opened.device);
  // The reads of start-up, in their order.
  const TrackReadResult read = ReadTrack(*disk.Device, disk.Track);
  // Derived from the sectors just read; OpenManagedDisk and the counting of entries depend on it.
  disk.Track.Installed = IsInstalled(disk.Track.CurrentMbr, disk.Track.Program);
  GetDriveParameters(*disk.Device, kBootDrive, disk.Geometry);
  if (!read.Succeeded()) {
    for (const std::string& text : ReadFailureTexts(read)) Tell(context, text);
    return kExitError;
  }
  // Reads the sectors once more as one span, the raw base on which WithTrack builds the new track.
  // A status of 0 is success.
  if (const std::uint8_t status = ReadTrackSpan(*disk.Device, disk.Before); status != 0) {
    return Refuse(context, ReadFailureText(kMbrSectorNumber, kTrackSpanSectorCount, status));
  }
  return kExitDone;
}

DiskContent ProbeScriptDisk(ScriptDisk& disk) {
  // The disk's own path, or for a disk behind NBD a copy of its first and
  // last MiB; without either, the first track through the tool's transfers.
  return ProbeByPathOrFirstTrack(disk.Device->ProbePath(), *disk.Device, disk.Geometry.MaxSector,
                                 disk.Track.CurrentMbr);
}

int OpenManagedDisk(const ScriptArguments& arguments, ScriptContext& context, ScriptDisk& disk) {
  if (const int failed = OpenScriptDisk(arguments, context, disk)) return failed;
  if (disk.Track.Installed) return kExitDone;
  return Refuse(context, arguments.Disk + " does not carry the boot manager: install it first.");
}

// The order of the steps keeps a stopped command from writing: warnings, dry run, stop at a
// warning, unchanged track, Prepare, backup, write. A step that fails returns before the next one
// begins.
int CarryOut(const ScriptArguments& arguments, ScriptContext& context, ScriptDisk& disk,
             const PlannedChange& change) {
  for (const std::string& warning : change.Warnings) Tell(context, "warning: " + Utf8Of(warning));
  const bool stopsAtWarning = !change.Warnings.empty() && !arguments.Yes;
  // Called at the three ends that count as carried out: the dry run, the unchanged track and the
  // finished write. A failure leaves the notes untold.
  const auto tellNotes = [&] {
    for (const std::string& note : change.Notes) Tell(context, Utf8Of(note));
  };

  if (arguments.NoAct) {
    const std::string report = ChangeReportText(ChangedRanges(disk.Before, change.After));
    bool written = false;
    if (arguments.Json) {
      DiskListing listing =
          MakeListing(MbrOf(change.After), ProgramOf(change.After), disk.Geometry);
      AddDiskFacts(*disk.Device, listing);
      written = context.Out(ListingJson(listing, arguments.Disk));
      // With --json standard output holds the document alone, so that it can be parsed; the report
      // goes to standard error.
      context.Err(report);
    } else {
      written = context.Out(report);
    }
    if (!written) return Refuse(context, "the report could not be written to standard output");
    tellNotes();
    if (stopsAtWarning) Tell(context, "the command itself would stop here: give --yes to go on");
    // The dry run gives the code the real command would give as far as warnings go: 3 with a
    // warning and no --yes, otherwise 0.
    return stopsAtWarning ? kExitWarning : kExitDone;
  }
  if (stopsAtWarning) {
    return Refuse(context, "nothing was written: give --yes to go on all the same", kExitWarning);
  }
  // Stands before Prepare and the backup, so an unchanged track leaves no new file behind either.
  if (change.After == disk.Before) {
    tellNotes();
    return kExitDone;
  }
  if (change.Prepare) {
    if (const std::string failure = change.Prepare(); !failure.empty()) {
      return Refuse(context, failure + ". Nothing was written.");
    }
  }
  // The backup holds Before and must succeed before the first byte on the disk changes. Either the
  // settings or --no-backup turns it off.
  if (context.Backups.Enabled && !arguments.NoBackup) {
    const BackupWrite backup =
        WriteBackup(context.Backups, arguments.Disk, disk.Device->TotalSectors(), change.Operation,
                    disk.Before);
    if (!backup.Error.empty()) return Refuse(context, backup.Error + ". Nothing was written.");
  }
  // The text goes out as it comes, without "Nothing was written", because a failed write may have
  // got part of the way.
  if (const std::string failure = change.Write(*disk.Device); !failure.empty()) {
    return Refuse(context, failure);
  }
  tellNotes();
  return kExitDone;
}

}  // namespace torvik
