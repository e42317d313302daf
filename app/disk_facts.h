#pragma once
// What a script checks to know it has the right disk, beyond the track: its
// size, its logical sector size and the logical partitions in the chain of
// extended boot records behind an extended partition (listed only, never
// written).
#include <cstdint>
#include <string>
#include <vector>

#include "app/listing.h"
#include "disk/disk_device.h"

namespace torvik {

// Reads the chain of extended boot records from the extended partition of
// the listing's partition table (the first slot of type 05h, 0Fh or 85h),
// through the device's addressable geometry, and adds the facts to the
// listing. A chain that leaves the addressable sectors, loops, or holds a
// sector without the signature ends there; `LogicalChainEnd` says why.
void AddDiskFacts(DiskDevice& device, DiskListing& listing);

}  // namespace torvik
