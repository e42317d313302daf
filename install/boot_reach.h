#pragma once
// How the boot menu reads a boot entry's boot sector, decided by the rule the
// menu program applies at boot time, under the geometry the BIOS reports
// for drive 0x80 (INT 13h AH=08h).
#include <cstdint>
#include <span>

#include "disk/bios_disk.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {

// The menu turns the linear start (bytes 8 to 11) into a cylinder/head/sector
// under the BIOS geometry. Where that is the entry's own start CHS, the
// fields are addressable and agree, and it reads by them. Otherwise it reads
// the linear start through the disk extensions (INT 13h 41h/42h); a BIOS
// without them is given the computed CHS when its cylinder is one the BIOS
// has, and else the fields as they stand, which name the wrong sector or
// none.
enum class MenuRead {
  ByStartFields,        // addressable under the geometry, and they agree
  FieldsUnaddressable,  // a head, sector or cylinder beyond the geometry: by a computed CHS
  FieldsElsewhere,      // addressable, but another sector: by a computed CHS
  BeyondChsReach,       // the start lies past the BIOS's last cylinder: only by the extensions
};

MenuRead MenuReadOf(const EntryFields& entry, const DiskGeometry& geometry);
MenuRead MenuReadOf(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                    const DiskGeometry& geometry);

// The entry boots only where the BIOS has the disk extensions.
bool NeedsDiskExtensions(const EntryFields& entry, const DiskGeometry& geometry);
bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry);

// The entry boots everywhere, but not by its own start fields.
bool ReadByComputedChs(MenuRead read);

}  // namespace torvik
