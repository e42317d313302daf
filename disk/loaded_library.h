// Libraries the tool loads when a feature first needs them rather than at
// every start: a library it links is mapped, relocated and bound before
// main runs, needed or not.
#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace torvik {

// A library's table of functions (a struct of function pointers), filled
// from `file` by `fill(find, table)`, where `find(name, pointer)` points
// one member at the library's function of that name. Loaded for the life
// of the process, as handles made by it outlive any one use.
template <typename Table>
class LoadedLibrary {
 public:
  template <typename Fill>
  LoadedLibrary(const char* file, Fill fill) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      error_ = why != nullptr ? why : std::string(file) + " could not be loaded";
      return;
    }
    fill(
        [&](const char* name, auto& function) {
          function =
              reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
          // The first name missing is the one the error names.
          if (function == nullptr && error_.empty()) error_ = std::string(file) + " lacks " + name;
        },
        table_);
  }

  // The table; nothing, with the reason in `error`, when the library is
  // missing or lacks one of the functions.
  const Table* Get(std::string& error) const {
    if (!error_.empty()) {
      error = error_;
      return nullptr;
    }
    return &table_;
  }

 private:
  Table table_{};
  std::string error_;
};

}  // namespace torvik
