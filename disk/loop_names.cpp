#include "disk/loop_names.h"

#include <sys/sysmacros.h>

#include <fstream>
#include <system_error>

namespace torvik {
namespace {

// The first line of a sysfs file, without its newline; empty when unreadable.
std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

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
  std::error_code error;
  if (S_ISBLK(status.st_mode)) {
    const std::filesystem::path entry = sysDevBlock / (std::to_string(major(status.st_rdev)) + ":" +
                                                       std::to_string(minor(status.st_rdev)));
    const std::string backing = FirstLine(entry / "loop" / "backing_file");
    if (!backing.empty()) names.push_back(backing);
    return names;
  }
  if (!S_ISREG(status.st_mode)) return names;
  for (const auto& device : std::filesystem::directory_iterator(sysBlock, error)) {
    const std::string name = device.path().filename().string();
    if (name.rfind("loop", 0) != 0) continue;
    if (SameFile(FirstLine(device.path() / "loop" / "backing_file"), status)) {
      names.push_back("/dev/" + name);
    }
  }
  return names;
}

}  // namespace torvik
