#pragma once
// Taking the boot manager off the first track: the saved master boot record
// goes back to sector 1, and sectors 2 to 5 (the menu program and the sector
// behind it) are cleared with zeros.

#include <array>
#include <cstdint>
#include <vector>

#include "disk/sector_device.h"
#include "disk_format/track_layout.h"

namespace torvik {

// The sectors cleared behind the restored one, in the order written.
inline constexpr std::uint8_t kFirstClearedSector = kProgramFirstSector;
inline constexpr int kClearedSectorCount = kClearedSectorAfterProgram - kFirstClearedSector + 1;
static_assert(kProgramFirstSector + kProgramSectorCount == kClearedSectorAfterProgram,
              "sector 5 follows the program directly");

struct ClearFailure {
  std::uint8_t Sector = 0;  // 2 to 5
  std::uint8_t Status = 0;  // BIOS status of its last attempt
};

// What the writes did. A failed first write stops everything: sector 1 still
// holds the loader, which needs the menu program behind it, so clearing that
// would leave a disk that boots nothing.
struct DeinstallResult {
  std::uint8_t MbrStatus = 0;
  // The sectors that could not be cleared, in the order tried; empty also
  // when the clearing was never begun (MbrStatus not 0).
  std::vector<ClearFailure> ClearFailures;
  bool MbrRestored() const { return MbrStatus == 0; }
  bool Succeeded() const { return MbrRestored() && ClearFailures.empty(); }
};

// Writes `saved` to sector 1 as it is (no test of its contents), then, if
// that succeeded, zeros to sectors 2, 3, 4 and 5, one sector at a time; a
// sector that fails does not stop the ones after it.
DeinstallResult DeinstallTrack(SectorDevice& device, const MbrSector& saved);

}  // namespace torvik
