#pragma once
// The file that keeps a copy of the master boot record from before the
// installation: exactly the 512 bytes of sector 1, raw, nothing around them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "disk_format/track_layout.h"

namespace torvik {

// The name the file dialogs offer, in the current directory.
inline constexpr const char* kSavedBootSectorName = "BOOTSECT.ORG";
// The history list that the install dialog's and deinstallation's file
// dialogs share.
inline constexpr std::uint16_t kBootSectorHistoryId = 100;

struct SavedBootSectorWrite {
  // The file now holds the sector (and the name leads to it).
  bool written = false;
  // Empty when all went well. Not written: why, in words ("it is the disk
  // being edited", "writing: No space left on device"). Written: what
  // went wrong after the file was in place ("flushing its folder: ...").
  std::string problem;
  // The file that was (or would have been) replaced: `path`, or the file a
  // symbolic link there leads to.
  std::string file;
};

// Writes `sector` to `path`, whole or not at all: an existing file is
// replaced only once the new contents are on stable storage. Only a regular
// file or a name that does not exist yet is replaced (a symbolic link is
// followed to the file it names); a directory, device, FIFO or socket is
// refused, and so is the disk the tool works on (`diskPath`) under any name
// that reaches it: the same file, a hard or symbolic link to it, and, when
// the disk is a loop device, the file behind that device. Replacing any of
// them would put 512 bytes where the whole disk was.
SavedBootSectorWrite WriteSavedBootSector(const std::string& path, const MbrSector& sector,
                                          const std::string& diskPath = {});

struct SavedBootSectorRead {
  std::optional<MbrSector> sector;  // the first 512 bytes, when there are that many
  std::string error;                // why not, in words
  bool stopped = false;             // a stop request ended a read that was waiting
};

// Asked whenever a read was interrupted by a signal: true when the process
// has been asked to stop, so that a read that never returns (a stalled
// network or FUSE file) does not hold the tool.
using StopQuery = std::function<bool()>;

// Reads the first 512 bytes of `path`; bytes after them are not read. The
// signature is the caller's test (IsValidSavedBootSector). Anything but a
// regular file (a directory, a FIFO, a device) is refused without waiting on
// it, and so is a file of fewer than 512 bytes.
SavedBootSectorRead ReadSavedBootSector(const std::string& path,
                                        const StopQuery& stopRequested = {});

// The reading part of ReadSavedBootSector on a descriptor already open and
// checked: up to 512 bytes, given up when a signal interrupts a read and
// `stopRequested` says the process is to stop.
SavedBootSectorRead ReadSavedBootSectorFrom(int fd, const StopQuery& stopRequested);

}  // namespace torvik
