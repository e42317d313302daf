// libblkid, loaded the first time a disk is probed rather than linked: most
// runs of the tool never probe (the screen probes only when Install or
// Overview asks), and a linked library is mapped and bound at every start.
#pragma once

#include <blkid.h>

#include <string>

namespace torvik {

struct BlkidLibrary {
  decltype(&blkid_new_probe) newProbe;
  decltype(&blkid_new_probe_from_filename) newProbeFromFilename;
  decltype(&blkid_free_probe) freeProbe;
  decltype(&blkid_probe_set_device) setDevice;
  decltype(&blkid_probe_enable_partitions) enablePartitions;
  decltype(&blkid_probe_enable_superblocks) enableSuperblocks;
  decltype(&blkid_probe_set_superblocks_flags) setSuperblocksFlags;
  decltype(&blkid_do_safeprobe) doSafeprobe;
  decltype(&blkid_probe_lookup_value) lookupValue;
};

// The library's functions, loaded once per process; nothing, with the
// reason in `error`, when it is missing or lacks one of them.
const BlkidLibrary* LoadBlkidLibrary(std::string& error);

}  // namespace torvik
