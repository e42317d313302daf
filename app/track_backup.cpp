/*
 * Keeps copies of a disk's first sectors in a folder per disk and reads them back. A backup is one
 * file: a magic line, header lines of the form "key: value", an empty line, then the raw sector
 * bytes. WriteBackup and ReadBackup must agree on that layout, and WriteBackup and ListBackups
 * find the same folder through BackupFolderOf. File names begin with the UTC time, so the order of
 * names serves as the order of age for pruning and listing.
 */
#include "app/track_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "install/whole_file_write.h"

namespace torvik {
namespace fs = std::filesystem;
namespace {

// ReadBackup compares the whole first line with this text, so a change here makes the existing
// backups unreadable.
constexpr const char* kMagicLine = "torvik-backup 1";
// Marks the files that pruning may delete and listing may read; others in the folder are left
// alone.
constexpr const char* kSuffix = ".torvik-backup";

// Header values are one line each: a newline or backslash in a path is
// written as \n or \\.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash is escaped as well, so that a path holding a real backslash followed by n is
    // not read back as a newline.
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both characters of a pair are taken at once. A pair other than \n gives its second
    // character, and a backslash at the very end has no partner and stays.
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Canonical(const std::string& path) {
  // A URI (an NBD export) names the disk as it stands.
  if (path.find("://") != std::string::npos) return path;
  std::error_code error;
  // Links are resolved as far as the path exists, so a link to a disk and the device node itself
  // share one folder. If that fails, the path is used as given.
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? path : canonical.string();
}

// FNV-1a, to tell apart two disks whose readable names agree.
std::uint32_t NameHash(const std::string& text) {
  // The unsigned product wraps at 32 bits by design. The hash is part of the folder name, so
  // another formula would lose sight of the backups already kept.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// The time as a sortable file name part and as the text shown.
struct Stamp {
  std::string name;  // 20261220T185501.123456Z
  std::string text;  // 2026-12-20 18:55:01.123456
};

Stamp Now() {
  // One reading of the clock feeds both texts, so the file name and the header agree.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The part within the second: a count of 1700000000123456 microseconds gives 123456.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char name[40], text[40];
  std::strftime(name, sizeof name, "%Y%m%dT%H%M%S", &utc);
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  char fraction[16];
  // Zeros fill the fraction to six digits, so 42 becomes .000042. Without them, names from the
  // same second would not sort by time.
  std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(micros));
  return {std::string(name) + fraction + "Z", std::string(text) + fraction};
}

std::string Failure(const std::string& what, const std::error_code& error) {
  return "Cannot write the backup: " + what + ": " + error.message();
}

// A folder only its owner can enter. The folders created on the way to it
// get the same mode, as the base directory rules ask of a state folder.
std::string MakePrivateFolder(const std::string& folder) {
  fs::path path;
  for (const fs::path& part : fs::path(folder)) {
    path /= part;
    // A component that exists already is accepted. A plain file in the middle makes the next mkdir
    // fail, and one at the end is caught by the directory test below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      return Failure(path.string(), std::error_code(errno, std::generic_category()));
    }
  }
  std::error_code error;
  if (!fs::is_directory(folder, error))
    return Failure(folder, std::make_error_code(std::errc::not_a_directory));
  // mkdir leaves the mode of an existing folder alone, so the last folder is set here in any case.
  // Parents that were there before keep their mode.
  if (::chmod(folder.c_str(), 0700) != 0) {
    return Failure(folder, std::error_code(errno, std::generic_category()));
  }
  return {};
}

void PruneOldest(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields an empty loop and not an
  // exception.
  for (const auto& item : fs::directory_iterator(folder, error)) {
    const std::string name = item.path().filename().string();
    if (name.size() > std::strlen(kSuffix) && name.ends_with(kSuffix)) files.push_back(item.path());
  }
  if (files.size() <= kBackupsKept) return;
  // The names begin with their time: the oldest sort first.
  std::sort(files.begin(), files.end());
  // With two files more than kBackupsKept, i takes 0 and 1 and the two oldest go. A removal that
  // fails is passed over, since the new backup is already written.
  for (std::size_t i = 0; i + kBackupsKept < files.size(); ++i) fs::remove(files[i], error);
}

}  // namespace

BackupSettings BackupSettingsFromEnvironment() {
  BackupSettings settings;
  const char* off = std::getenv(kNoBackupVariable);
  // Unset, empty and "0" leave backups on; any other value turns them off, even "no".
  settings.Enabled = off == nullptr || off[0] == '\0' || std::string(off) == "0";
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_STATE_HOME is to be ignored, as the base directory rules
  // of the desktop say.
  if (state != nullptr && state[0] == '/') {
    settings.Folder = (fs::path(state) / "torvik").string();
  } else if (home != nullptr && home[0] == '/') {
    settings.Folder = (fs::path(home) / ".local" / "state" / "torvik").string();
  }
  // When neither variable holds an absolute path, no folder is set: WriteBackup then reports an
  // error and ListBackups gives an empty list.
  return settings;
}

std::string BackupFolderOf(const BackupSettings& settings, const std::string& diskPath) {
  const std::string canonical = Canonical(diskPath);
  std::string readable;
  for (char c : canonical) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    readable += plain ? c : '_';
  }
  // /dev/sda has become _dev_sda and is now dev_sda. A name of underscores alone gives npos, so
  // all of it is erased and only the hash part remains.
  readable.erase(0, readable.find_first_not_of('_'));
  // Keeps the last 80 characters. The hash is taken from the full canonical path, so long paths
  // with the same ending still get different folders, barring equal hashes.
  if (readable.size() > 80) readable.erase(0, readable.size() - 80);
  char hash[16];
  std::snprintf(hash, sizeof hash, "-%08x", NameHash(canonical));
  return (fs::path(settings.Folder) / (readable + hash)).string();
}

BackupWrite WriteBackup(const BackupSettings& settings, const std::string& diskPath,
                        std::uint64_t diskSectors, const std::string& operation,
                        const TrackSpan& sectors) {
  if (settings.Folder.empty()) {
    return {{},
            "Cannot write the backup: neither XDG_STATE_HOME nor HOME names an absolute "
            "folder (give --no-backup or set TORVIK_NO_BACKUP=1 to go without)"};
  }
  const std::string folder = BackupFolderOf(settings, diskPath);
  if (std::string error = MakePrivateFolder(folder); !error.empty()) return {{}, error};

  const Stamp stamp = Now();
  std::string header = std::string(kMagicLine) + "\n";
  header += "disk: " + Escape(Canonical(diskPath)) + "\n";
  header += "sectors: " + std::to_string(diskSectors) + "\n";
  header += "time: " + stamp.text + " UTC\n";
  // The second newline makes the empty line that ends the header. Escape keeps a newline inside a
  // value from ending it early.
  header += "operation: " + Escape(operation) + "\n\n";
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), sectors.begin(), sectors.end());

  // The operation goes into the file name unchanged, so it must not hold a slash.
  std::string file = (fs::path(folder) / (stamp.name + "-" + operation + kSuffix)).string();
  // A name already taken gets a number from 2 up behind the time, so an earlier backup is not
  // replaced.
  for (int n = 2; fs::exists(file); ++n) {
    file = (fs::path(folder) / (stamp.name + "-" + std::to_string(n) + "-" + operation + kSuffix))
               .string();
  }
  // Sector 1 of a disk may be all its owner keeps private: mode 0600.
  if (const WholeFileWrite write = WriteWholeFile(file, bytes, 0600); !write.written) {
    return {{}, "Cannot write the backup " + file + ": " + write.problem};
  }
  // Pruning comes after the write, so a backup that fails costs none of the older ones.
  PruneOldest(folder);
  return {file, {}};
}

BackupRead ReadBackup(const std::string& file) {
  const auto refuse = [&](const std::string& why) {
    return BackupRead{std::nullopt, file + " is no backup of this tool: " + why};
  };
  std::error_code error;
  // Keeps out pipes, where the open could wait for a writer, and devices, which may have no end.
  if (!fs::is_regular_file(file, error)) {
    return {std::nullopt, "Cannot read " + file + ": not a regular file"};
  }
  // A backup is a few lines and 2560 bytes: a file of more is none.
  std::string content;
  {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, "Cannot read " + file + ": " + std::strerror(errno)};
    char buffer[8192];
    ssize_t got = 0;
    // The size is tested after each read, so at most 65536 + 8192 bytes are held. A longer file is
    // cut there and refused later for its wrong length.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() <= 65536) {
      content.append(buffer, static_cast<std::size_t>(got));
    }
    // Saved before the close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (got < 0) return {std::nullopt, "Cannot read " + file + ": " + std::strerror(error)};
  }
  std::size_t at = 0;
  // A line counts only when its newline is there. The position moves past it, so after the empty
  // line it stands on the first sector byte.
  const auto nextLine = [&](std::string& line) {
    const std::size_t end = content.find('\n', at);
    if (end == std::string::npos) return false;
    line = content.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string line;
  if (!nextLine(line) || line != kMagicLine) return refuse("its first line is wrong");
  Backup backup;
  backup.File = file;
  bool sizeGiven = false;
  bool headerEnded = false;
  // Unknown keys are passed over, and disk, time and operation may be absent; only sectors is
  // required, through sizeGiven.
  while (nextLine(line)) {
    if (line.empty()) {
      headerEnded = true;
      break;
    }
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) return refuse("a header line without a value");
    const std::string key = line.substr(0, colon), value = Unescape(line.substr(colon + 2));
    if (key == "disk")
      backup.DiskPath = value;
    else if (key == "time")
      backup.Time = value;
    else if (key == "operation")
      backup.Operation = value;
    else if (key == "sectors") {
      char* end = nullptr;
      backup.DiskSectors = std::strtoull(value.c_str(), &end, 10);
      // strtoull stops at the first character it cannot use, so "12x" leaves end on the x and is
      // refused. An empty value would leave end on the terminator, hence the test of its own.
      sizeGiven = !value.empty() && *end == '\0';
    }
  }
  if (!headerEnded || !sizeGiven) return refuse("its header is incomplete");
  const std::string_view rest = std::string_view(content).substr(at);
  // The sector bytes may hold newlines and zeros, so they are taken by position and the length
  // must match exactly.
  if (rest.size() != backup.Sectors.size()) {
    return refuse("it holds " + std::to_string(rest.size()) + " bytes of sectors instead of " +
                  std::to_string(backup.Sectors.size()));
  }
  std::copy(rest.begin(), rest.end(), backup.Sectors.begin());
  return {backup, {}};
}

std::vector<Backup> ListBackups(const BackupSettings& settings, const std::string& diskPath) {
  std::vector<Backup> backups;
  if (settings.Folder.empty()) return backups;
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(BackupFolderOf(settings, diskPath), error)) {
    if (item.path().filename().string().ends_with(kSuffix)) files.push_back(item.path());
  }
  // Sorting through the reverse iterators puts the newest file first.
  std::sort(files.rbegin(), files.rend());
  for (const fs::path& file : files) {
    // A file that does not read as a backup is left out without a message, so one damaged file
    // does not hide the others.
    if (BackupRead read = ReadBackup(file.string()); read.Read) backups.push_back(*read.Read);
  }
  return backups;
}

}  // namespace torvik
