#include "tui/directory_listing.h"

#include <algorithm>
#include <system_error>

#include "tui/wildcard.h"

namespace tui {

std::vector<DirectoryEntry> ListDirectory(const std::filesystem::path& directory,
                                          std::string_view pattern) {
  namespace fs = std::filesystem;
  std::vector<DirectoryEntry> directories;
  std::vector<DirectoryEntry> files;
  std::error_code ec;
  // Unreadable entries are skipped rather than ending the listing.
  for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (it->is_directory(typeError)) directories.push_back({name, true});
    else if (WildcardMatch(pattern, name)) files.push_back({name, false});
  }
  auto byName = [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; };
  std::sort(directories.begin(), directories.end(), byName);
  std::sort(files.begin(), files.end(), byName);

  std::vector<DirectoryEntry> listing;
  if (directory.has_relative_path()) listing.push_back({"..", true});
  listing.insert(listing.end(), directories.begin(), directories.end());
  listing.insert(listing.end(), files.begin(), files.end());
  return listing;
}

}  // namespace tui
