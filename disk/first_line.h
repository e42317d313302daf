#pragma once
// The first line of a small text file (a sysfs attribute), through stdio:
// the C++ file streams would build the whole C++ locale machinery into the
// tool and into its start-up.

#include <filesystem>
#include <optional>
#include <string>

namespace torvik {

// Without its newline; nothing when the file cannot be read or is empty.
std::optional<std::string> FirstLineOf(const std::filesystem::path& file);

}  // namespace torvik
