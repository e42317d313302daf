#include <sys/stat.h>

#include "install/saved_boot_sector.h"
#include "install/whole_file_write.h"

namespace torvik {
namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 &&
         ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

std::string WriteSavedBootSector(const std::string& path, const MbrSector& sector,
                                 const std::string& diskPath) {
  if (SameFile(path, diskPath)) return "Cannot write " + path + ": it is the disk being edited";
  return WriteWholeFile(path, sector);
}

}  // namespace torvik
