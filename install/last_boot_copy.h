#pragma once
// Slot 2 of the partition table on a disk with the boot manager: where the
// boot menu copies the entry it boots, with the boot flag set.
#include <optional>

#include "disk_format/track_layout.h"

namespace torvik {

// The boot entry (1 to `entries`, at most 13) that partition slot 2 repeats
// in every byte but the boot flag, which the menu sets: the first such one.
// Nothing when slot 2 is empty or matches none of them.
std::optional<int> LastBootEntry(const MbrSector& mbr, int entries);

// True when slot 2 is such a copy, which is no partition of its own; a
// partition that merely sits in slot 2 gives false.
bool IsLastBootCopy(const MbrSector& mbr, int entries);

}  // namespace torvik
