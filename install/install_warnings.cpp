#include "install/install_warnings.h"

#include <algorithm>

#include "disk/partition_types.h"
#include "install/boot_reach.h"

namespace torvik {

const char* const kDiskSignatureWarning =
    "Bytes 1B8h to 1BBh hold a disk signature, which newer operating systems use to "
    "find their partitions. The boot manager's table takes its place.";
const char* const kForeignProgramWarning =
    "Sectors 2 to 4 hold data of another program, e.g. a boot loader. The boot menu "
    "overwrites it, and the saved boot sector keeps only sector 1.";

namespace {

// One warning per chosen partition whose start the boot menu can reach only
// through the BIOS's disk extensions, by the same rule the menu applies.
void AddReachWarnings(const InstallWarningInput& input, std::vector<std::string>& warnings) {
  for (const int slot : input.chosenSlots) {
    const auto entry = PartitionSlot(input.current, slot);
    if (!NeedsDiskExtensions(entry, input.geometry)) continue;
    warnings.push_back(ReachWarningText(slot, entry[kEntryType]));
  }
}

}  // namespace

std::string ReachWarningText(int slot, std::uint8_t type) {
  return "Partition " + std::to_string(slot) + " (" +
         std::string(PartitionTypeName(type)).substr(1) +
         ") starts where its cylinder/head/sector fields cannot reach. It boots only where "
         "the BIOS has the disk extensions (INT 13h 41h/42h).";
}

bool HasDiskSignature(const MbrSector& mbr) {
  return std::ranges::any_of(DiskSignature(mbr), [](std::uint8_t b) { return b != 0; });
}

bool HasForeignProgram(const ProgramSectors& program) {
  if (HasMenuSignature(program)) return false;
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
