/*
 * Each command opens the disk, works out the new track in memory and hands a PlannedChange to
 * CarryOut, which decides whether it is written. Remove, edit, add and dummy change the working
 * buffers in disk.Track and then take a snapshot with SaveChange, so their edits have to come
 * before that call. Install and deinstall leave the working track alone and build After from a
 * plan or a saved sector, each with a write of its own. Refusals return before CarryOut and so
 * leave the disk as it was.
 */
#include "app/script_commands/track_commands.h"

#include <filesystem>

#include "shared_ui/deinstall_texts.h"
#include "shared_ui/dummy_texts.h"
#include "shared_ui/install_choice.h"
#include "app/script_commands/entry_options.h"
#include "app/script_commands/script_session.h"
#include "shared_ui/table_texts.h"
#include "shared_ui/transfer_messages.h"
#include "boot/boot_images.h"
#include "disk/partition_types.h"
#include "install/add_plan.h"
#include "install/deinstall_track.h"
#include "install/dummy_entry.h"
#include "install/entry_append.h"
#include "install/install_plan.h"
#include "install/saved_boot_sector.h"
#include "install/vanishing_partitions.h"
#include "tui/cp437.h"

namespace torvik {
namespace {

// The entries the "Primary partitiontable" lists after a fresh read.
int ListedEntries(const TrackModel& track) {
  // Without the boot manager the program sectors hold whatever the disk had there, so they are not
  // read as a list of entries.
  return track.Installed ? ListedEntryCount(track.Program) : 0;
}

// What Save writes: the working buffers, in the order Save chooses.
PlannedChange SaveChange(const ScriptDisk& disk, std::string operation) {
  PlannedChange change;
  change.Operation = std::move(operation);
  change.After = WithTrack(disk.Before, disk.Track.CurrentMbr, disk.Track.Program);
  // The lambda gets its own copy of the model, and mutable lets the save change it. Edits made to
  // disk.Track after this point reach neither After nor the write.
  TrackModel track = disk.Track;
  change.Write = [track](SectorDevice& device) mutable {
    return SaveFailureText(SaveTrack(device, track), track.LastRead);
  };
  return change;
}

// Only a count of 1 takes the singular; 0 gives "lists 0 entries."
int RefuseMissingEntry(ScriptContext& context, const ScriptArguments& arguments, int listed) {
  return Refuse(context, arguments.Disk + " has no boot entry " + std::to_string(arguments.Entry) +
                             ": its boot manager lists " + std::to_string(listed) +
                             (listed == 1 ? " entry." : " entries."));
}

}  // namespace

// Uses OpenScriptDisk and not OpenManagedDisk, since a disk without the boot manager is a normal
// target here. One that carries it is taken too, as long as --save-old is not given.
int RunInstall(const ScriptArguments& arguments, ScriptContext& context) {
  ScriptDisk disk;
  if (const int failed = OpenScriptDisk(arguments, context, disk)) return failed;
  // Only a disk with a DOS partition table, or an empty one, takes the boot
  // manager, as the Install button refuses the others; the refusal says
  // itself that nothing was written.
  if (const std::string refusal = InstallRefusalText(ProbeScriptDisk(disk)); !refusal.empty()) {
    return Refuse(context, refusal);
  }
  const TrackModel& track = disk.Track;
  // The slots are checked in the order given, and the first that may not become an entry ends the
  // command before anything is planned.
  for (const int slot : arguments.Slots) {
    if (!SlotMayBecomeEntry(track, slot)) {
      const std::uint8_t type = PartitionSlot(track.CurrentMbr, slot)[kEntryType];
      // The message leaves out the first character of the type name; substr(1) needs a name of at
      // least one character.
      return Refuse(context, "slot " + std::to_string(slot) + " (" +
                                 std::string(PartitionTypeName(type).substr(1)) +
                                 "): " + kNoSenseText);
    }
  }
  if (track.Installed && !arguments.SaveOld.empty()) {
    return Refuse(context, "--save-old keeps sector 1 of a disk without the boot manager; " +
                               arguments.Disk +
                               " carries it already, and its sector 1 is the "
                               "loader.");
  }
  // Works on the track as read and changes nothing in it. The plan has to live until CarryOut
  // returns, because Write refers to it.
  const InstallPlan plan =
      PlanInstallation(track, arguments.Slots, disk.Geometry, MbrLoader, BootMenuProgram);
  if (plan.Status != InstallPlanStatus::Ready)
    return Refuse(context, InstallRefusalText(track, plan));

  PlannedChange change;
  change.Operation = "install";
  change.After = WithTrack(disk.Before, plan.Mbr, plan.Program);
  change.Warnings = plan.Warnings;
  if (!arguments.SaveOld.empty()) {
    const MbrSector current = track.CurrentMbr;
    // CarryOut calls this only after the warnings are passed and the track is known to change, so
    // a dry run or a stopped command leaves no file. The sector is held by value, the arguments by
    // reference.
    change.Prepare = [&arguments, current] {
      const SavedBootSectorWrite write =
          WriteSavedBootSector(arguments.SaveOld, current, arguments.Disk);
      if (!write.written) return "Cannot write " + write.file + ": " + write.problem;
      return std::string();
    };
  }
  // The contents from before the install go to WriteInstallation beside the new ones. The program
  // comes from ProgramOnDisk, not from the working copy in Program.
  const MbrSector previousMbr = track.CurrentMbr;
  const ProgramSectors previous = track.ProgramOnDisk;
  change.Write = [&plan, previousMbr, previous](SectorDevice& device) {
    return InstallationFailureText(
        WriteInstallation(device, plan.Mbr, plan.Program, previousMbr, previous));
  };
  return CarryOut(arguments, context, disk, change);
}

// The count is taken before the removal, which changes the table it comes from. With 3 entries
// listed, entry 3 goes on and entry 4 is refused.
int RunRemove(const ScriptArguments& arguments, ScriptContext& context) {
  ScriptDisk disk;
  if (const int failed = OpenManagedDisk(arguments, context, disk)) return failed;
  const int listed = ListedEntries(disk.Track);
  if (arguments.Entry > listed) return RefuseMissingEntry(context, arguments, listed);
  RemoveBootEntry(disk.Track, arguments.Entry, listed);
  return CarryOut(arguments, context, disk, SaveChange(disk, "remove"));
}

int RunEdit(const ScriptArguments& arguments, ScriptContext& context) {
  ScriptDisk disk;
  if (const int failed = OpenManagedDisk(arguments, context, disk)) return failed;
  const int listed = ListedEntries(disk.Track);
  if (arguments.Entry > listed) return RefuseMissingEntry(context, arguments, listed);
  // A successful edit lands in the working track, where SaveChange picks it up. After a failure
  // the command returns and the buffers are dropped with disk.
  const EntryEditResult edit =
      EditEntry(disk.Track, disk.Geometry, arguments.Entry, arguments.Edit);
  // The exit code is passed on as EditEntry gives it, so that its failures need not all end in the
  // same code.
  if (edit.ExitCode != 0) return Refuse(context, edit.Error, edit.ExitCode);
  return CarryOut(arguments, context, disk, SaveChange(disk, "edit"));
}

int RunAdd(const ScriptArguments& arguments, ScriptContext& context) {
  ScriptDisk disk;
  if (const int failed = OpenManagedDisk(arguments, context, disk)) return failed;
  const AddPlan plan = PlanAddEntry(disk.Track, disk.Geometry, ListedEntries(disk.Track));
  switch (plan.Outcome) {
    case AddOutcome::TableFull: return Refuse(context, kTableFullText);
    case AddOutcome::NoFreeCylinder: return Refuse(context, std::string(kNoFreeCylinderText));
    case AddOutcome::Ready: break;
  }
  // Has to come before EditEntry, which finds the entry by its number: with plan.Entries at 3 the
  // new one is number 4.
  AppendBootEntry(disk.Track, plan.Entries, plan.Fields, kNewEntryName);
  // The edit dialog opens on the new entry; its Ok stores what it shows.
  const EntryEditResult edit =
      EditEntry(disk.Track, disk.Geometry, plan.Entries + 1, arguments.Edit);
  if (edit.ExitCode != 0) return Refuse(context, edit.Error, edit.ExitCode);
  PlannedChange change = SaveChange(disk, "add");
  // Added after SaveChange has built the plan, as only this command can raise it. As a warning it
  // stops the command unless --yes is given.
  if (plan.OverwritesDiskSignature) change.Warnings.emplace_back(kAddOverDiskSignatureQuestion);
  return CarryOut(arguments, context, disk, change);
}

int RunDummy(const ScriptArguments& arguments, ScriptContext& context) {
  ScriptDisk disk;
  if (const int failed = OpenManagedDisk(arguments, context, disk)) return failed;
  const int listed = ListedEntries(disk.Track);
  const DummyPlan plan = PlanDummy(disk.Track.CurrentMbr, listed, disk.Geometry);
  if (plan.outcome != DummyOutcome::Placed) {
    // The refusal is built for the screen in CP437, while Refuse takes UTF-8.
    return Refuse(context, Utf8Of(DummyRefusalText(plan, disk.Track.Program, listed)));
  }
  // Only the partition table in CurrentMbr changes; the boot entries in Program stay as they are.
  ApplyDummy(disk.Track.CurrentMbr, plan);
  PlannedChange change = SaveChange(disk, "dummy");
  if (std::string text = DummyUnprotectedText(plan, disk.Track.Program, listed); !text.empty()) {
    // A note and not a warning, so the command goes on without --yes. It stays in CP437 here
    // because CarryOut converts the notes.
    change.Notes.push_back(std::move(text));
  }
  return CarryOut(arguments, context, disk, change);
}

int RunDeinstall(const ScriptArguments& arguments, ScriptContext& context) {
  ScriptDisk disk;
  if (const int failed = OpenManagedDisk(arguments, context, disk)) return failed;
  const SavedBootSectorRead read = ReadSavedBootSector(arguments.From);
  // A file that could not be read and one that is no valid boot sector take the same way out; the
  // read result goes along into the text.
  if (!read.sector || !IsValidSavedBootSector(*read.sector)) {
    const std::string fileName = std::filesystem::path(arguments.From).filename().string();
    // The text around the name is CP437, so the name is converted first and the whole goes back
    // through Utf8Of. A name that has no CP437 form is put in with its bytes unchanged.
    const std::string shown = tui::Utf8ToCp437(fileName).value_or(fileName);
    return Refuse(context, Utf8Of(InvalidBootSectorText(shown, read)));
  }
  const MbrSector saved = *read.sector;
  PlannedChange change;
  change.Operation = "deinstall";
  ProgramSectors cleared{};
  change.After = WithTrack(disk.Before, saved, cleared);
  // Clears the rest of the span behind sector 1 and the program area, which would otherwise keep
  // its bytes from Before. The report and the test for an unchanged track then see the cleared
  // track.
  for (std::size_t i = kSectorSize + kProgramSize; i < change.After.size(); ++i)
    change.After[i] = 0;
  // Compares the table now on the disk with the saved one before anything is written; a result
  // that is not empty becomes a warning.
  const auto vanishing = VanishingPartitions(disk.Track.CurrentMbr, disk.Track.Installed, saved);
  if (!vanishing.empty())
    change.Warnings.push_back(VanishingWarningText(vanishing, disk.Track.Program));
  change.Write = [saved](SectorDevice& device) -> std::string {
    // Three outcomes are told apart: sector 1 not restored, sector 1 restored with a later step
    // failed, and full success, which is the empty text. Both failures end in exit code 1, even
    // when sector 1 is back.
    const DeinstallResult result = DeinstallTrack(device, saved);
    if (!result.MbrRestored()) return RestoreFailedText(result);
    if (!result.Succeeded()) return Utf8Of(DeinstalledText(result));
    return {};
  };
  return CarryOut(arguments, context, disk, change);
}

}  // namespace torvik
