#include "app/script_commands/backup_commands.h"

#include <algorithm>
#include <filesystem>

#include "app/json_writer.h"
#include "app/script_commands/script_session.h"
#include "shared_ui/transfer_messages.h"
#include "disk/bios_disk.h"
#include "disk/partition_types.h"
#include "disk_format/partition_entry.h"
#include "install/vanishing_partitions.h"

namespace torvik {
namespace {

// A bare file name that is not in the current folder is looked for among
// the disk's backups, as `torvik backups` lists them.
std::string BackupPath(const ScriptArguments& arguments, const ScriptContext& context) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(arguments.File, error) || arguments.File.find('/') != std::string::npos) {
    return arguments.File;
  }
  return (fs::path(BackupFolderOf(context.Backups, arguments.Disk)) / arguments.File).string();
}

std::string PartitionList(const std::vector<VanishingPartition>& partitions) {
  std::string text;
  for (const VanishingPartition& p : partitions) {
    text += "\n" + std::string(p.Source == PartitionSource::PartitionTable ? "slot " : "entry ") +
            std::to_string(p.Number) + ": type " + HexByte(p.Type) + "h, sectors " +
            std::to_string(p.FirstSector) + " to " +
            std::to_string(std::uint64_t{p.FirstSector} + p.SectorCount - 1);
  }
  return text;
}

// The backup's partitions that the disk no longer names and whose sectors a
// partition of the disk now covers: the disk was partitioned anew, or it is
// another disk. A partition that is merely gone from the tables, its place
// still free (a boot entry removed), is what a restore brings back.
std::vector<VanishingPartition> TakenOverPartitions(const TrackSpan& backup,
                                                    const TrackModel& track) {
  const MbrSector backupMbr = MbrOf(backup);
  std::vector<EntryFields> current;
  const auto collect = [&](std::span<const std::uint8_t, kPartitionEntrySize> record) {
    const EntryFields fields = ReadEntry(record);
    if (fields.type != kTypeEmpty && fields.type != kTypeDummy) current.push_back(fields);
  };
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot)
    collect(PartitionSlot(track.CurrentMbr, slot));
  for (int k = 0; track.Installed && k < kBootEntryCount; ++k)
    collect(BootEntrySlot(track.CurrentMbr, k));

  std::vector<VanishingPartition> taken;
  for (const VanishingPartition& p :
       VanishingPartitions(backupMbr, IsInstalled(backupMbr, ProgramOf(backup)), track.CurrentMbr,
                           track.Installed)) {
    EntryFields fields;
    fields.type = p.Type;
    fields.firstSector = p.FirstSector;
    fields.sectorCount = p.SectorCount;
    if (std::ranges::any_of(
            current, [&](const EntryFields& now) { return !SharedSectors(fields, now).Empty(); })) {
      taken.push_back(p);
    }
  }
  return taken;
}

}  // namespace

int RunRestore(const ScriptArguments& arguments, ScriptContext& context) {
  const BackupRead read = ReadBackup(BackupPath(arguments, context));
  if (!read.Read) return Refuse(context, read.Error);
  const Backup& backup = *read.Read;
  ScriptDisk disk;
  if (const int failed = OpenScriptDisk(arguments, context, disk)) return failed;

  // The same disk: as large, and every partition the backup names still
  // there or its place still free.
  std::vector<std::string> mismatches;
  if (disk.Device->TotalSectors() != backup.DiskSectors) {
    mismatches.push_back(arguments.Disk + " has " + std::to_string(disk.Device->TotalSectors()) +
                         " sectors; the backup was taken of a disk of " +
                         std::to_string(backup.DiskSectors) + " (" + backup.DiskPath + ")");
  }
  if (const auto taken = TakenOverPartitions(backup.Sectors, disk.Track); !taken.empty()) {
    mismatches.push_back(
        "partitions of the backup that " + arguments.Disk +
        " no longer has, their sectors now in other partitions:" + PartitionList(taken));
  }
  if (!mismatches.empty() && !arguments.Force) {
    for (const std::string& text : mismatches) Tell(context, text);
    return Refuse(context,
                  "the backup does not look like one of this disk: nothing was written (--force "
                  "writes it all the same)");
  }
  if (!mismatches.empty()) {
    for (const std::string& text : mismatches) Tell(context, "warning: " + text);
  }

  PlannedChange change;
  change.Operation = "restore";
  change.After = backup.Sectors;
  const TrackSpan sectors = backup.Sectors;
  // A boot manager coming back gets its menu before its loader; a plain
  // master boot record goes first, before the menu is cleared.
  const bool programFirst = IsInstalled(MbrOf(sectors), ProgramOf(sectors));
  change.Write = [sectors, programFirst](SectorDevice& device) -> std::string {
    const std::uint8_t status = WriteTrackSpan(device, sectors, programFirst);
    if (status == 0) return {};
    return WriteFailureText(kMbrSectorNumber, kTrackSpanSectorCount, status) +
           ": the track may be half restored; the backup file is unchanged, try again";
  };
  return CarryOut(arguments, context, disk, change);
}

int RunBackups(const ScriptArguments& arguments, ScriptContext& context) {
  if (context.Backups.Folder.empty()) {
    return Refuse(
        context, "no folder for backups: neither XDG_STATE_HOME nor HOME names an absolute folder");
  }
  const std::vector<Backup> backups = ListBackups(context.Backups, arguments.Disk);
  std::string text;
  if (arguments.Json) {
    JsonWriter json;
    json.BeginArray();
    for (const Backup& b : backups) {
      json.BeginObject();
      json.Key("file");
      json.String(b.File);
      json.Key("time");
      json.String(b.Time);
      json.Key("operation");
      json.String(b.Operation);
      json.Key("disk");
      json.String(b.DiskPath);
      json.Key("disk_sectors");
      json.Number(static_cast<std::int64_t>(b.DiskSectors));
      json.EndObject();
    }
    json.EndArray();
    text = json.Text();
  } else if (backups.empty()) {
    text = "no backups of " + arguments.Disk + " in " +
           BackupFolderOf(context.Backups, arguments.Disk) + "\n";
  } else {
    for (const Backup& b : backups) text += b.Time + "  " + b.Operation + "  " + b.File + "\n";
  }
  return context.Out(text) ? kExitDone : kExitError;
}

}  // namespace torvik
