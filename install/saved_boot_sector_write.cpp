#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "disk/loop_backing.h"
#include "install/saved_boot_sector.h"
#include "install/whole_file_write.h"

namespace torvik {
namespace {

std::string Step(const std::string& step, int error) { return step + ": " + std::strerror(error); }

// The mode a newly created file gets, or the one the file being replaced
// has, so that replacing it changes nothing but its contents.
mode_t ModeFor(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why `target` must not be replaced because it holds the disk being
// edited: the same file, another node of the same block device, or the
// image behind the loop device being edited. Empty when it does not.
std::string DiskConflict(const struct stat& target, const std::string& diskPath) {
  struct stat disk {};
  if (diskPath.empty() || ::stat(diskPath.c_str(), &disk) != 0) return {};
  if (SameFile(target, disk)) return "it is the disk being edited";
  if (!S_ISBLK(disk.st_mode)) return {};
  if (S_ISBLK(target.st_mode) && target.st_rdev == disk.st_rdev)
    return "it is the disk being edited";
  if (!S_ISREG(target.st_mode)) return {};
  const std::string backing = LoopBackingFile(major(disk.st_rdev), minor(disk.st_rdev));
  struct stat image {};
  if (!backing.empty() && ::stat(backing.c_str(), &image) == 0 && SameFile(target, image))
    return "it is the image behind " + diskPath + ", the disk being edited";
  return {};
}

// The file a symbolic link at `path` leads to, so that replacing it keeps
// the link and writes the file the user sees; `path` itself otherwise.
// Empty, with `problem` set, for a link that leads nowhere.
std::string FollowLinks(const std::string& path, std::string& problem) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    problem = Step("following its symbolic link", errno);
    return {};
  }
  std::string target(resolved);
  std::free(resolved);
  return target;
}

}  // namespace

SavedBootSectorWrite WriteSavedBootSector(const std::string& path, const MbrSector& sector,
                                          const std::string& diskPath) {
  namespace fs = std::filesystem;
  SavedBootSectorWrite result;
  result.file = FollowLinks(path, result.problem);
  if (result.file.empty()) {
    result.file = path;
    return result;
  }
  const std::string& file = result.file;
  auto fail = [&](std::string problem) {
    result.problem = std::move(problem);
    return result;
  };

  struct stat existing {};
  const bool exists = ::stat(file.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return fail(Step("looking at it", errno));
  if (exists)
    if (std::string conflict = DiskConflict(existing, diskPath); !conflict.empty())
      return fail(conflict);
  if (exists && !S_ISREG(existing.st_mode))
    return fail(std::string("it is ") + KindOf(existing.st_mode) + ", not a regular file");

  const WholeFileWrite write = WriteWholeFile(file, sector, ModeFor(exists ? &existing : nullptr));
  result.written = write.written;
  result.problem = write.problem;
  return result;
}

}  // namespace torvik
