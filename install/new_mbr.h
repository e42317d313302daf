#pragma once
// The master boot record of a new installation: the loader image with the
// chosen partitions taken out of the partition table into the boot manager's
// table, and the partition table rearranged around them.
#include <span>

#include "disk_format/track_layout.h"

namespace torvik {

// `chosenSlots` are partition slot numbers (1 to 4, each at most once) in
// the order of the boot menu. Fills `newMbr` with:
// 1. the loader image;
// 2. the whole partition table of `current` in place of the image's;
// 3. for the k-th chosen slot (k from 0), its 16 bytes in boot entry slot k,
//    and the partition slot zeroed;
// 4. the partition table rearranged: an extended partition into slot 1,
//    slot 1 filled from 3 or 4 when it would stay empty, slot 2 vacated into
//    an empty slot 4; a partition still left in slot 2 then moves to an
//    empty slot 3, 4 or 1, in that order, because the boot menu overwrites
//    slot 2 with every choice.
void BuildNewMbr(const MbrSector& loaderImage, const MbrSector& current,
                 std::span<const int> chosenSlots, MbrSector& newMbr);

}  // namespace torvik
