// Compiles the generated header once as part of torvik_boot, so that its
// static_asserts on sizes and signatures stop the build of the library itself.
#include "boot/boot_images.h"
#include "boot/partition_probe.h"
#include "disk_format/track_layout.h"

namespace torvik {

static_assert(kPartitionProbeNameOffset + kPartitionProbeNameLength <= kPartitionTableOffset,
              "the probe's name must stay clear of a partition table");
static_assert(PartitionProbeSector[kPartitionProbeNameOffset] == 0x00,
              "the probe image carries an empty name");

}  // namespace torvik
