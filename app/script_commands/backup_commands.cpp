#include "app/script_commands/backup_commands.h"

#include <filesystem>
#include <ostream>

#include "app/json_writer.h"
#include "app/script_commands/script_session.h"
#include "app/transfer_messages.h"
#include "disk/bios_disk.h"
#include "disk/partition_types.h"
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

}  // namespace

int RunRestore(const ScriptArguments& arguments, ScriptContext& context) {
  const BackupRead read = ReadBackup(BackupPath(arguments, context));
  if (!read.Read) return Refuse(context, read.Error);
  const Backup& backup = *read.Read;
  ScriptDisk disk;
  if (const int failed = OpenScriptDisk(arguments, context, disk)) return failed;

  // The same disk: as large, and every partition the backup names still there.
  std::vector<std::string> mismatches;
  if (disk.Device->TotalSectors() != backup.DiskSectors) {
    mismatches.push_back(arguments.Disk + " has " + std::to_string(disk.Device->TotalSectors()) +
                         " sectors; the backup was taken of a disk of " +
                         std::to_string(backup.DiskSectors) + " (" + backup.DiskPath + ")");
  }
  const MbrSector backupMbr = MbrOf(backup.Sectors);
  const auto missing = VanishingPartitions(backupMbr, IsInstalled(ProgramOf(backup.Sectors)),
                                           disk.Track.CurrentMbr, disk.Track.Installed);
  if (!missing.empty()) {
    mismatches.push_back("partitions of the backup that " + arguments.Disk + " no longer has:" +
                         PartitionList(missing));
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
  const bool programFirst = IsInstalled(ProgramOf(sectors));
  change.Write = [sectors, programFirst](SectorDevice& device) -> std::string {
    const std::uint8_t status = WriteTrackSpan(device, sectors, programFirst);
    if (status == 0) return {};
    return WriteFailureText(kMbrSectorNumber, kTrackSpanSectorCount, status) +
           ": the track may be half restored; the backup file is unchanged, try again";
  };
  return CarryOut(arguments, context, disk, change);
}

int RunBackups(const ScriptArguments& arguments, ScriptContext& context) {
  const std::vector<Backup> backups = ListBackups(context.Backups, arguments.Disk);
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
    context.Out << json.Text();
  } else if (backups.empty()) {
    context.Out << "no backups of " << arguments.Disk << " in "
                << BackupFolderOf(context.Backups, arguments.Disk) << "\n";
  } else {
    for (const Backup& b : backups) {
      context.Out << b.Time << "  " << b.Operation << "  " << b.File << "\n";
    }
  }
  context.Out.flush();
  return context.Out ? kExitDone : kExitError;
}

}  // namespace torvik
