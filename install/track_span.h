#pragma once
// Sectors 1 to 5 of the first track as one run of bytes: every sector any
// write of the tool replaces (sector 1, the boot menu in 2 to 4, and sector
// 5, which deinstallation clears). Backups keep them, and the report of a
// dry run compares them.
#include <array>
#include <cstdint>

#include "disk/sector_device.h"
#include "disk_format/track_layout.h"

namespace torvik {

inline constexpr int kTrackSpanSectorCount = kClearedSectorAfterProgram;
using TrackSpan = std::array<std::uint8_t, kTrackSpanSectorCount * kSectorSize>;

// Reads sectors 1 to 5 in one transfer (retried as every transfer is);
// the BIOS status of the read.
std::uint8_t ReadTrackSpan(SectorDevice& device, TrackSpan& span);

// Writes sectors 1 to 5 back. When `programFirst`, sectors 2 to 5 go before
// sector 1 (the order of an installation: a loader never finds an old menu),
// otherwise sector 1 first (the order of a deinstallation). The second write
// is made only when the first succeeded; the status of the first failure.
std::uint8_t WriteTrackSpan(SectorDevice& device, const TrackSpan& span, bool programFirst);

// `span` with sector 1 replaced by `mbr` and sectors 2 to 4 by `program`;
// sector 5 stays.
TrackSpan WithTrack(const TrackSpan& span, const MbrSector& mbr, const ProgramSectors& program);

MbrSector MbrOf(const TrackSpan& span);
ProgramSectors ProgramOf(const TrackSpan& span);

}  // namespace torvik
