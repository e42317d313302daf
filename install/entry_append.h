#pragma once
// Adding partitions to the table of a disk that already has the boot
// manager: each becomes an entry of its own behind the existing ones.
#include <cstdint>
#include <span>
#include <string_view>

// IsLastBootCopy: what the install dialog asks beside AppendBootEntries.
#include "install/last_boot_copy.h"
#include "install/track_layout.h"

namespace torvik {

// Boot entry slot n (0 to 12) gets `record`, menu line n + 1 an entry line
// named `name`; the bottom frame and the end of the menu follow it. Slot n
// and the lines after it are assumed free: the caller appends behind the
// n entries in place.
void AppendEntryAndLine(MbrSector& mbr, ProgramSectors& program, int n,
                        std::span<const std::uint8_t, kPartitionEntrySize> record,
                        std::string_view name);

// With `existing` entries (0 to 13) in `mbr` and their menu lines in
// `program`: the k-th slot of `slots` (partition slot numbers 1 to 4, each
// at most once) goes to boot entry slot existing + k and is zeroed in the
// partition table; its menu line, named by its type, is line existing + k + 1.
// The bottom frame and the end of the menu follow the last new line.
// False, and nothing changed, when the entries would not all fit into 13.
bool AppendBootEntries(MbrSector& mbr, ProgramSectors& program, int existing,
                       std::span<const int> slots);

}  // namespace torvik
