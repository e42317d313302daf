#include "install/saved_boot_sector.h"

namespace torvik {

std::string WriteSavedBootSector(const std::string& /*path*/, const MbrSector& /*sector*/) {
  return "not written";
}

}  // namespace torvik
