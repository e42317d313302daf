/*
 * Walks a colon-separated folder list from left to right and returns the first match as folder,
 * slash and name.
 */
#include "disk/executable_search.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace torvik {

std::optional<std::string> FindExecutable(const std::string& name, const std::string& path) {
  std::size_t begin = 0;
  // With `<=`, an empty field at the very end is still searched: "/bin:" tries /bin, then the
  // current folder.
  while (begin <= path.size()) {
    const std::size_t end = std::min(path.find(':', begin), path.size());
    const std::string folder = path.substr(begin, end - begin);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    // Folders usually carry the execute bit too, so access alone would accept one.
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      return candidate;
    }
    begin = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> FindProgram(const std::string& name) {
  const char* pathVariable = std::getenv("PATH");
  return FindExecutable(name, pathVariable != nullptr ? pathVariable : "/usr/bin:/bin");
}

}  // namespace torvik
