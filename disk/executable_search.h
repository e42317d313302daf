// Finding a program the tool starts (QEMU, qemu-nbd) the way a shell would.
#pragma once

#include <optional>
#include <string>

namespace torvik {

// The first executable `name` in the folders of `path` (a PATH value), or
// nothing. An empty folder stands for the current one, as in a shell.
std::optional<std::string> FindExecutable(const std::string& name, const std::string& path);

// The same over this process's PATH, or /usr/bin:/bin without one.
std::optional<std::string> FindProgram(const std::string& name);

}  // namespace torvik
