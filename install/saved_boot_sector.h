#pragma once
// The file that keeps a copy of the master boot record from before the
// installation: exactly the 512 bytes of sector 1, raw, nothing around them.

#include <cstdint>
#include <optional>
#include <string>

#include "install/track_layout.h"

namespace torvik {

// The name the file dialogs offer, in the current directory.
inline constexpr const char* kSavedBootSectorName = "BOOTSECT.ORG";
// The history list that the install dialog's and deinstallation's file
// dialogs share.
inline constexpr std::uint16_t kBootSectorHistoryId = 100;

// Writes `sector` to `path`, whole or not at all: an existing file is replaced
// only once the new contents are on stable storage. Gives an empty string on
// success, else the reason in words. `diskPath` names the disk the tool works
// on: a path that is that very file is refused, since replacing it would put
// 512 bytes where the whole disk image was.
std::string WriteSavedBootSector(const std::string& path, const MbrSector& sector,
                                 const std::string& diskPath = {});

struct SavedBootSectorRead {
  std::optional<MbrSector> sector;  // the first 512 bytes, when there are that many
  std::string error;                // why not, in words
};

// Reads the first 512 bytes of `path`; bytes after them are not read. The
// signature is the caller's test (IsValidSavedBootSector). Anything but a
// regular file (a directory, a FIFO, a device) is refused without waiting on
// it, and so is a file of fewer than 512 bytes.
SavedBootSectorRead ReadSavedBootSector(const std::string& path);

}  // namespace torvik
