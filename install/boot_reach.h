#pragma once
// Which boot entries the boot menu can start only through the BIOS disk
// extensions, decided by the rule the menu program applies at boot time.
#include <cstdint>
#include <span>

#include "disk/bios_disk.h"
#include "install/partition_entry.h"
#include "install/track_layout.h"

namespace torvik {

// True when the entry's start cylinder/head/sector cannot be the
// partition's real start, so that the boot menu reads its boot sector by the
// linear start (bytes 8 to 11) through INT 13h AH=42h: the start cylinder is
// 1023, or under `geometry` (as INT 13h AH=08h reports it for drive 0x80)
// the start CHS is another linear sector than bytes 8 to 11. Such an entry
// boots only where the BIOS has the extensions; without them the menu reads
// the CHS as it stands, and the wrong sector.
bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry);

// The same rule on an entry already decoded.
bool NeedsDiskExtensions(const EntryFields& entry, const DiskGeometry& geometry);

}  // namespace torvik
