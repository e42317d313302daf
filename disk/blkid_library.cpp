#include "disk/blkid_library.h"

#include "disk/loaded_library.h"

namespace torvik {

namespace {

constexpr const char* kLibraryFile = "libblkid.so.1";

struct Loaded {
  BlkidLibrary library{};
  std::string error;  // empty when every function was found
};

Loaded Load() {
  Loaded loaded;
  void* handle = OpenLoadedLibrary(kLibraryFile, loaded.error);
  if (handle == nullptr) return loaded;
  BlkidLibrary& l = loaded.library;
  const auto find = [&](const char* name, auto& function) {
    FindLoadedFunction(handle, kLibraryFile, name, function, loaded.error);
  };
  find("blkid_new_probe", l.newProbe);
  find("blkid_new_probe_from_filename", l.newProbeFromFilename);
  find("blkid_free_probe", l.freeProbe);
  find("blkid_probe_set_device", l.setDevice);
  find("blkid_probe_enable_partitions", l.enablePartitions);
  find("blkid_probe_enable_superblocks", l.enableSuperblocks);
  find("blkid_probe_set_superblocks_flags", l.setSuperblocksFlags);
  find("blkid_do_safeprobe", l.doSafeprobe);
  find("blkid_probe_lookup_value", l.lookupValue);
  return loaded;
}

}  // namespace

const BlkidLibrary* LoadBlkidLibrary(std::string& error) {
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

}  // namespace torvik
