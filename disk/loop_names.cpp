/*
 * Finds the other name of a disk that is reachable both as a loop device and as its image file. A
 * block device is looked up directly by its number. A regular file offers no such lookup, so the
 * loop devices are walked and the backing file of each is compared with it.
 */
#include "disk/loop_names.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <system_error>

#include "disk/first_line.h"
#include "disk/loop_backing.h"

namespace torvik {
namespace {

// Compares device and inode numbers rather than paths, so a symlink or hard link to the image
// matches too. The empty path of a loop device with nothing attached matches no file.
bool SameFile(const std::string& path, const struct stat& status) {
  struct stat other {};
  return !path.empty() && ::stat(path.c_str(), &other) == 0 && S_ISREG(other.st_mode) &&
         other.st_dev == status.st_dev && other.st_ino == status.st_ino;
}

}  // namespace

std::vector<std::string> OtherNamesOfDisk(const struct stat& status,
                                          const std::filesystem::path& sysBlock,
                                          const std::filesystem::path& sysDevBlock) {
  std::vector<std::string> names;
  if (S_ISBLK(status.st_mode)) {
    std::string backing =
        LoopBackingFile(major(status.st_rdev), minor(status.st_rdev), sysDevBlock);
    if (!backing.empty()) names.push_back(std::move(backing));
    return names;
  }
  if (!S_ISREG(status.st_mode)) return names;
  std::error_code error;
  for (const auto& device : std::filesystem::directory_iterator(sysBlock, error)) {
    const std::string name = device.path().filename().string();
    if (name.rfind("loop", 0) != 0) continue;
    // <sysBlock>/loopN/dev holds the device's MAJ:MIN.
    const std::optional<std::string> dev = FirstLineOf(device.path() / "dev");
    unsigned deviceMajor = 0, deviceMinor = 0;
    // Both numbers must parse: "7:0" gives 2, and a device whose file yields fewer is skipped.
    if (!dev || std::sscanf(dev->c_str(), "%u:%u", &deviceMajor, &deviceMinor) != 2) continue;
    if (SameFile(LoopBackingFile(deviceMajor, deviceMinor, sysDevBlock), status)) {
      names.push_back("/dev/" + name);
    }
  }
  return names;
}

}  // namespace torvik
