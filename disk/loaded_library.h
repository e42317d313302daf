// Libraries the tool loads when a feature first needs them rather than at
// every start: a library it links is mapped, relocated and bound before
// main runs, needed or not.
#pragma once

#include <dlfcn.h>

#include <string>

namespace torvik {

// Loads `file` for the life of the process (its handles outlive any one
// use); nothing, with dlerror's reason in `error`, when it cannot.
inline void* OpenLoadedLibrary(const char* file, std::string& error) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string(file) + " could not be loaded";
  }
  return handle;
}

// Points `function` at `name` in the library `handle` loaded from `file`;
// the first name missing is the one `error` names.
template <typename Function>
void FindLoadedFunction(void* handle, const char* file, const char* name, Function& function,
                        std::string& error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr && error.empty()) error = std::string(file) + " lacks " + name;
}

}  // namespace torvik
