#pragma once
// What the user should know before answering "Activate Boot-Manager now?":
// data on the track that the installation is about to overwrite.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/bios_disk.h"
#include "install/boot_reach.h"
#include "disk_format/track_layout.h"

namespace torvik {

// What an installation starts from and what it is about to add.
struct InstallWarningInput {
  const MbrSector& current;          // sector 1 as read
  const ProgramSectors& program;     // sectors 2 to 4 as read
  bool installed;                    // the track carries the boot manager
  int existingEntries;               // entries of its table (installed only)
  std::span<const int> chosenSlots;  // partition slots to become entries, in order
  const DiskGeometry& geometry;
};

// Bytes 0x1B8 to 0x1BB are not all zero.
bool HasDiskSignature(const MbrSector& mbr);

// Sectors 2 to 4 hold something that is neither all zeros nor the boot menu
// (which begins B8 03): another boot loader's second stage, for example.
bool HasForeignProgram(const ProgramSectors& program);

// The warning texts, in the order they are to be shown; none when there is
// nothing to warn about. A disk without the boot manager loses its disk
// signature to the new table; an installed one only when an entry is about
// to reach slot 12, the slot that covers those bytes.
std::vector<std::string> InstallWarnings(const InstallWarningInput& input);

// The warning for partition slot `slot` (1..4), of type `type`, that the
// boot menu reads as `read` says (not by its start fields).
std::string ReachWarningText(int slot, std::uint8_t type, MenuRead read);

// The texts themselves, for the tests that look for them on the screen.
extern const char* const kDiskSignatureWarning;
extern const char* const kForeignProgramWarning;

}  // namespace torvik
