/*
 * Binds libblkid's functions by symbol name to the typed pointers of one BlkidLibrary, which
 * callers reach through a shared object.
 */
#include "disk/blkid_library.h"

#include "disk/loaded_library.h"

namespace torvik {

const BlkidLibrary* LoadBlkidLibrary(std::string& error) {
  // A local static is constructed on the first call only, even when several threads make that call
  // at once.
  static const LoadedLibrary<BlkidLibrary> loaded("libblkid.so.1", [](auto find, BlkidLibrary& l) {
    find("blkid_new_probe", l.newProbe);
    find("blkid_new_probe_from_filename", l.newProbeFromFilename);
    find("blkid_free_probe", l.freeProbe);
    find("blkid_probe_set_device", l.setDevice);
    find("blkid_probe_enable_partitions", l.enablePartitions);
    find("blkid_probe_enable_superblocks", l.enableSuperblocks);
    find("blkid_probe_set_superblocks_flags", l.setSuperblocksFlags);
    find("blkid_do_safeprobe", l.doSafeprobe);
    find("blkid_probe_lookup_value", l.lookupValue);
  });
  return loaded.Get(error);
}

}  // namespace torvik
