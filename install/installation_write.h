#pragma once
// Putting a new installation on the disk. Sectors 2 to 4 go first: until
// sector 1 is written the old master boot record stays in force and never
// finds the new loader without its menu. Had sector 1 gone first, a failed
// or interrupted second write would leave a loader that falls back to the
// last-boot slot, which the installation has just emptied.
#include <cstdint>

#include "disk/sector_device.h"
#include "install/track_layout.h"

namespace torvik {

struct InstallationWriteResult {
  std::uint8_t ProgramStatus = 0;  // sectors 2 to 4
  bool MbrWritten = false;         // sector 1 was tried: the program arrived
  std::uint8_t MbrStatus = 0;      // meaningful only when MbrWritten
  bool Restored = false;           // sectors 2 to 4 were written back after sector 1 failed
  std::uint8_t RestoreStatus = 0;  // meaningful only when Restored
  bool Succeeded() const { return ProgramStatus == 0 && MbrWritten && MbrStatus == 0; }
};

// Writes `program` to sectors 2 to 4 and then, only if that succeeded,
// `mbr` to sector 1 (drive 0x80, cylinder 0, head 0). When sector 1 fails,
// `previous` (what sectors 2 to 4 held before) is written back: the old
// master boot record then finds the track as it was, and the tool does not
// take the new menu beside an old sector 1 for an installed boot manager
// whose table is the old loader's code.
InstallationWriteResult WriteInstallation(SectorDevice& device, const MbrSector& mbr,
                                          const ProgramSectors& program,
                                          const ProgramSectors& previous);

}  // namespace torvik
