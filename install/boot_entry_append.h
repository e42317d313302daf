#pragma once
// Appending an entry to the boot manager's table: the record, its menu line
// as an installation writes it, and the bottom frame and end marks moved
// behind it.
#include <cstdint>
#include <span>
#include <string_view>

#include "install/partition_entry.h"
#include "install/track_layout.h"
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

}  // namespace torvik
