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

namespace torvik {
namespace {

// The temporary file lies beside the target under a short fixed name, so
// that a target name of up to 255 bytes still leaves room for it.
constexpr const char* kTemporaryName = ".torvik-XXXXXX";

std::string Step(const std::string& step, int error) { return step + ": " + std::strerror(error); }

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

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
  if (S_ISBLK(target.st_mode) && target.st_rdev == disk.st_rdev) return "it is the disk being edited";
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
    if (std::string conflict = DiskConflict(existing, diskPath); !conflict.empty()) return fail(conflict);
  if (exists && !S_ISREG(existing.st_mode))
    return fail(std::string("it is ") + KindOf(existing.st_mode) + ", not a regular file");

  const fs::path target(file);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary file lies beside the target, so that the rename stays
  // within one file system and replaces the old file in one step.
  std::string temporary = (folder / kTemporaryName).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail(Step("creating a temporary file", errno));

  auto abandon = [&](const std::string& step) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(Step(step, error));
  };
  if (::fchmod(fd, ModeFor(exists ? &existing : nullptr)) != 0) return abandon("setting its mode");
  if (!WriteAll(fd, sector.data(), sector.size())) return abandon("writing");
  if (::fsync(fd) != 0) return abandon("flushing");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail(Step("closing", error));
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail(Step("replacing it", error));
  }
  // From here on the file holds the new sector; what follows only makes the
  // new name last through a power cut, and its failure is a warning.
  result.written = true;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail(Step("opening its folder to flush it", errno));
  const int synced = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  if (synced != 0) return fail(Step("flushing its folder", error));
  return result;
}

}  // namespace torvik
