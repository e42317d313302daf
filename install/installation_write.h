#pragma once
// Putting a new installation on the disk. Sectors 2 to 4 go first: until
// sector 1 is written the old master boot record stays in force and never
// finds the new loader without its menu. Had sector 1 gone first, a failed
// or interrupted second write would leave a loader that falls back to the
// last-boot slot, which the installation has just emptied.
#include <cstdint>

#include "disk/sector_device.h"
#include "disk_format/track_layout.h"

namespace torvik {

struct InstallationWriteResult {
  std::uint8_t ProgramStatus = 0;     // sectors 2 to 4
  bool MbrWritten = false;            // sector 1 was tried: the program arrived
  std::uint8_t MbrStatus = 0;         // meaningful only when MbrWritten
  bool MbrPutBack = false;            // the old sector 1 was written back after its write failed
  std::uint8_t MbrPutBackStatus = 0;  // meaningful only when MbrPutBack
  bool Restored = false;              // the old sectors 2 to 4 were written back
  std::uint8_t RestoreStatus = 0;     // meaningful only when Restored
  bool Succeeded() const { return ProgramStatus == 0 && MbrWritten && MbrStatus == 0; }
};

// Writes `program` to sectors 2 to 4 and then, only if that succeeded,
// `mbr` to sector 1 (drive 0x80, cylinder 0, head 0). A failed write may
// still have landed, wholly or in part (a write whose flush failed): so
// what failed is put back. When sectors 2 to 4 fail, `previousProgram` is
// written back to them. When sector 1 fails, `previousMbr` is written back
// to it and, once that succeeded, `previousProgram` to sectors 2 to 4: the
// old master boot record then finds the track as it was. Should sector 1
// not go back, the new menu stays, since both the old and the new sector 1
// boot beside it, where the new loader beside the old sectors would not.
InstallationWriteResult WriteInstallation(SectorDevice& device, const MbrSector& mbr,
                                          const ProgramSectors& program,
                                          const MbrSector& previousMbr,
                                          const ProgramSectors& previousProgram);

}  // namespace torvik
