#pragma once
// What a file dialog lists: the parent ("..", except at the root), every
// subdirectory, and the files whose names match the pattern. Directories
// come first, each group sorted by name. Names are the file system's bytes
// (UTF-8 on Linux, but any bytes but '/' and NUL may occur).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tui {

struct DirectoryEntry {
  std::string name;
  bool directory = false;
  bool operator==(const DirectoryEntry&) const = default;
};

struct DirectoryListing {
  std::vector<DirectoryEntry> entries;
  // Why the folder could not be read (whole or in part), in words
  // ("Permission denied"); empty when it was.
  std::string error;
};

DirectoryListing ListDirectory(const std::filesystem::path& directory, std::string_view pattern);

}  // namespace tui
