#include "install/deinstall_track.h"

#include "disk/bios_disk.h"

namespace torvik {

DeinstallResult DeinstallTrack(SectorDevice& device, const MbrSector& saved) {
  DeinstallResult result;
  result.MbrStatus =
      WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kMbrSectorNumber, 1, saved);
  if (!result.MbrRestored()) return result;

  // One sector per write, so that a failing sector costs only itself: with
  // sector 1 restored the disk boots as it did before the installation, and
  // every sector cleared besides takes a piece of the menu program away.
  const MbrSector zeros{};
  for (int i = 0; i < kClearedSectorCount; ++i) {
    const auto sector = static_cast<std::uint8_t>(kFirstClearedSector + i);
    const std::uint8_t status =
        WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, sector, 1, zeros);
    if (status != 0) result.ClearFailures.push_back({sector, status});
  }
  return result;
}

}  // namespace torvik
