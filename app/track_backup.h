#pragma once
// Backups of sectors 1 to 5, taken before every write of the track, from
// the screen and from the command line alike, so that every change can be
// undone. Each is one file: a few lines naming the disk (its path and size),
// the time and the operation, an empty line, then the 2560 bytes as they
// were. They are kept per disk in a folder of their own under
// $XDG_STATE_HOME/torvik/ (~/.local/state/torvik/ without it), the newest
// kBackupsKept of each disk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "install/track_span.h"

namespace torvik {

inline constexpr std::size_t kBackupsKept = 50;
// Set to anything but "" or "0", it turns every backup off.
inline constexpr const char* kNoBackupVariable = "TORVIK_NO_BACKUP";

struct BackupSettings {
  bool Enabled = false;
  // $XDG_STATE_HOME/torvik or ~/.local/state/torvik; empty when neither
  // variable gives an absolute folder (a backup then fails with the reason).
  std::string Folder;
};

// From XDG_STATE_HOME, HOME and TORVIK_NO_BACKUP.
BackupSettings BackupSettingsFromEnvironment();

struct Backup {
  std::string File;      // where it lies
  std::string DiskPath;  // the path the disk was opened by
  std::uint64_t DiskSectors = 0;
  std::string Time;       // UTC, "2026-12-20 18:55:01.123456"
  std::string Operation;  // "save", "install", "deinstall", "restore", ...
  TrackSpan Sectors{};
};

// The folder of one disk's backups, named after its canonical path.
std::string BackupFolderOf(const BackupSettings& settings, const std::string& diskPath);

struct BackupWrite {
  std::string File;   // the new backup, when written
  std::string Error;  // why not, in words
};

// Writes the backup (whole, flushed to stable storage, mode 0600 in a
// folder of mode 0700), then removes that disk's oldest beyond kBackupsKept.
BackupWrite WriteBackup(const BackupSettings& settings, const std::string& diskPath,
                        std::uint64_t diskSectors, const std::string& operation,
                        const TrackSpan& sectors);

struct BackupRead {
  std::optional<Backup> Read;
  std::string Error;
};
BackupRead ReadBackup(const std::string& file);

// The disk's backups, newest first; files that are no backups are skipped.
std::vector<Backup> ListBackups(const BackupSettings& settings, const std::string& diskPath);

}  // namespace torvik
