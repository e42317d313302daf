#include "install/install_warnings.h"

#include <algorithm>

namespace torvik {

const char* const kDiskSignatureWarning =
    "Bytes 1B8h to 1BBh hold a disk signature, which newer operating systems use to "
    "find their partitions. The boot manager's table takes its place.";
const char* const kForeignProgramWarning =
    "Sectors 2 to 4 hold data of another program, e.g. a boot loader. The boot menu "
    "overwrites it, and the saved boot sector keeps only sector 1.";

namespace {

// One warning per chosen partition that the boot menu can reach only through
// the BIOS's extensions, judged by its record (PartitionSlot(input.current,
// slot) for each of input.chosenSlots) against input.geometry. That test
// lives with the disk's reach in install/boot_reach.h; this is its one place
// of use, and it warns about nothing until the test is there.
void AddReachWarnings([[maybe_unused]] const InstallWarningInput& input,
                      [[maybe_unused]] std::vector<std::string>& warnings) {}

}  // namespace

bool HasDiskSignature(const MbrSector& mbr) {
  return std::ranges::any_of(DiskSignature(mbr), [](std::uint8_t b) { return b != 0; });
}

bool HasForeignProgram(const ProgramSectors& program) {
  if (IsInstalled(program)) return false;
  return std::ranges::any_of(program, [](std::uint8_t b) { return b != 0; });
}

std::vector<std::string> InstallWarnings(const InstallWarningInput& input) {
  std::vector<std::string> warnings;
  const int lastNewSlot =
      input.existingEntries + static_cast<int>(input.chosenSlots.size()) - 1;
  const bool signatureOverwritten =
      !input.installed || lastNewSlot >= kDiskSignatureEntrySlot;
  if (signatureOverwritten && HasDiskSignature(input.current)) {
    warnings.emplace_back(kDiskSignatureWarning);
  }
  if (!input.installed && HasForeignProgram(input.program)) {
    warnings.emplace_back(kForeignProgramWarning);
  }
  AddReachWarnings(input, warnings);
  return warnings;
}

}  // namespace torvik
