#pragma once
// Appending entries to the boot manager's table: one new entry (Add), or the
// partitions of the table moved behind the existing entries (Install). Each
// gets its record, its menu line, and the bottom frame and end marks behind it.
#include <cstdint>
#include <span>
#include <string_view>

#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"
#include "install/track_model.h"

namespace torvik {

// The name a new entry carries until the user gives it one.
inline constexpr std::string_view kNewEntryName = "New partition";

// Adding entry n + 1 to a table of n overwrites the disk signature: true for
// the 13th entry when the signature's bytes are not all zero.
bool AppendOverwritesDiskSignature(const MbrSector& mbr, int n);

// Puts `fields` into slot n and an entry line named `name` into menu line
// n + 1, the bottom frame into line n + 2 and closes the menu after it (and
// at line 15). False, and nothing changed, unless 0 <= n < 13.
bool AppendBootEntry(TrackModel& model, int n, const EntryFields& fields, std::string_view name);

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
