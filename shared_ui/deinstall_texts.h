#pragma once
// The words of deinstallation's message boxes, beyond its fixed questions.
// Texts are code page 437 byte strings, as the screen shows them.

#include <string>
#include <vector>

#include "install/deinstall_track.h"
#include "install/saved_boot_sector.h"
#include "disk_format/track_layout.h"
#include "install/vanishing_partitions.h"

namespace torvik {

inline constexpr const char* kNotValidBootSectorText = "This is not a valid bootsector!";
inline constexpr const char* kDeinstalledText = "TORVIK deinstall! Please reboot!";
inline constexpr const char* kConfirmRestoreText = "Click \"YES\" to write bootsector!";

// "This is not a valid bootsector!" and, on a line of its own, why:
// the file could not be read, or its last two bytes are not the signature.
// `filePath` is shown as it is (CP437).
std::string InvalidBootSectorText(const std::string& filePath, const SavedBootSectorRead& read);

// "Click "YES" to write bootsector!" and, on a line of its own, the file
// whose sector would be written (CP437).
std::string ConfirmRestoreText(const std::string& filePath);

// The partitions that writing the saved sector would drop from the
// partition table, one a line (at most kVanishingLinesShown, then how many
// more), after a sentence that says their data stays. `program` gives the
// menu names of boot entries.
// Six lines of at most two rows each (a 40-character menu name wraps), the
// three rows of the sentence and the count of the rest fit the 17 text rows
// a message box has on a 25-row screen; eight would be cut off.
inline constexpr std::size_t kVanishingLinesShown = 6;
std::string VanishingWarningText(const std::vector<VanishingPartition>& partitions,
                                 const ProgramSectors& program);

// Sector 1 could not be written: nothing was cleared.
std::string RestoreFailedText(const DeinstallResult& result);

// "TORVIK deinstall! Please reboot!" and, a line each, the sectors that
// could not be cleared.
std::string DeinstalledText(const DeinstallResult& result);

}  // namespace torvik
