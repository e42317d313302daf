#pragma once
// The words for how the boot menu reads an entry's boot sector, shared by
// the install dialog's warnings, the overview and the listing.
#include <string>

#include "install/boot_reach.h"

namespace torvik {

// Why the entry is not read by its start fields and what follows, short
// enough to stand behind "Entry 13: " in a line of the overview, e.g. "CHS
// fields not addressable by the BIOS: read by linear start". Empty for an
// entry read by its start fields.
std::string MenuReadText(MenuRead read);

// What "read by linear start" and "beyond CHS reach" mean for the boot, in
// one or two sentences; empty for an entry read by its start fields.
std::string MenuReadConsequence(MenuRead read);

}  // namespace torvik
