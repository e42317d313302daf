/*
 * Reads one directory into a listing, gathering folders apart from files because the pattern
 * applies to files alone.
 */
#include "tui/directory_listing.h"

#include <algorithm>
#include <system_error>

#include "tui/wildcard.h"

namespace tui {

DirectoryListing ListDirectory(const std::filesystem::path& directory, std::string_view pattern) {
  namespace fs = std::filesystem;
  std::vector<DirectoryEntry> directories;
  std::vector<DirectoryEntry> files;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  // A failure to open or to advance ends the loop; the entries read so far are kept and reported
  // along with the error.
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Kept apart from ec, so an entry whose type cannot be read does not end the loop but is
    // treated as a file.
    std::error_code typeError;
    if (it->is_directory(typeError))
      directories.push_back({name, true});
    else if (WildcardMatch(pattern, name))
      files.push_back({name, false});
  }
  auto byName = [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; };
  std::sort(directories.begin(), directories.end(), byName);
  std::sort(files.begin(), files.end(), byName);

  DirectoryListing listing;
  if (ec) listing.error = ec.message();
  // "/home" has the relative part "home" and gets a parent entry; "/" has none.
  if (directory.has_relative_path()) listing.entries.push_back({"..", true});
  listing.entries.insert(listing.entries.end(), directories.begin(), directories.end());
  listing.entries.insert(listing.entries.end(), files.begin(), files.end());
  return listing;
}

}  // namespace tui
