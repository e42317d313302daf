#pragma once
// The boot menu program of a new installation: the carried image with one
// menu line per boot entry, named by the entry's partition type.
#include "disk_format/track_layout.h"

namespace torvik {

// Fills `program` with `menuImage`, then makes menu line k (k = 1 to 13) an
// entry line with the type name of boot entry slot k - 1 of `newMbr`, for as
// long as those slots are not empty; the bottom frame and the end of the
// menu follow the last. Everything before line 1 keeps the image's bytes.
void BuildMenuProgram(const ProgramSectors& menuImage, const MbrSector& newMbr,
                      ProgramSectors& program);

}  // namespace torvik
