#pragma once
// Words for what the first track says of the disk as a whole, shared by the
// screen, the overview and the listings.

namespace torvik {

// Sectors 2 to 4 hold the menu beside another master boot record.
inline constexpr const char* kInterruptedInstallationText =
    "An earlier installation did not finish: sector 1 holds another master boot record. "
    "Install writes the boot manager again; nothing else changes the disk.";

}  // namespace torvik
