#include "boot/demo_install.h"

#include <algorithm>
#include <vector>

#include "boot/boot_images.h"
#include "install/disk_map.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "disk_format/track_layout.h"

namespace torvik {

InstalledTrack ComposeInstalledTrack(std::span<const std::uint8_t, 512> sector1) {
  MbrSector current{};
  std::ranges::copy(sector1, current.begin());
  // What a user of the install dialog would move to the right list: every
  // bootable slot, in slot order.
  std::vector<int> chosen;
  for (int i = 1; i <= kPartitionSlotCount; ++i) {
    if (IsBootableType(PartitionSlot(current, i)[kEntryType])) chosen.push_back(i);
  }
  InstalledTrack track{};
  BuildNewMbr(MbrLoader, current, chosen, track.mbr);
  BuildMenuProgram(BootMenuProgram, track.mbr, track.program);
  track.entries = static_cast<int>(chosen.size());
  return track;
}

}  // namespace torvik
