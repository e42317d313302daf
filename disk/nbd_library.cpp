#include "disk/nbd_library.h"

#include <dlfcn.h>

namespace torvik {

namespace {

constexpr const char* kLibraryFile = "libnbd.so.0";

struct Loaded {
  NbdLibrary library{};
  std::string error;  // empty when every function was found
};

template <typename Function>
bool Find(void* handle, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr && error.empty()) error = std::string(kLibraryFile) + " lacks " + name;
  return function != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Kept loaded for the life of the process: the device's handles use it.
  void* handle = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    loaded.error = why != nullptr ? why : std::string(kLibraryFile) + " could not be loaded";
    return loaded;
  }
  NbdLibrary& l = loaded.library;
  std::string& e = loaded.error;
  Find(handle, "nbd_create", l.create, e);
  Find(handle, "nbd_close", l.close, e);
  Find(handle, "nbd_get_error", l.getError, e);
  Find(handle, "nbd_connect_systemd_socket_activation", l.connectSocketActivation, e);
  Find(handle, "nbd_connect_uri", l.connectUri, e);
  Find(handle, "nbd_is_read_only", l.isReadOnly, e);
  Find(handle, "nbd_get_size", l.getSize, e);
  Find(handle, "nbd_can_flush", l.canFlush, e);
  Find(handle, "nbd_can_fua", l.canFua, e);
  Find(handle, "nbd_pread", l.pread, e);
  Find(handle, "nbd_pwrite", l.pwrite, e);
  Find(handle, "nbd_flush", l.flush, e);
  return loaded;
}

}  // namespace

const NbdLibrary* LoadNbdLibrary(std::string& error) {
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

}  // namespace torvik
