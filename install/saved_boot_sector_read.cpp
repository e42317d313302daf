#include "install/saved_boot_sector.h"

namespace torvik {

SavedBootSectorRead ReadSavedBootSector(const std::string& /*path*/) {
  return {std::nullopt, "not read"};
}

}  // namespace torvik
