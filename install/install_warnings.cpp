/*
 * Compares the old track with what is about to be written and collects one text for each loss or
 * boot limit it finds. InstallWarnings puts the two overwrite warnings first and then has
 * AddReachWarnings add those for single partitions, in menu order. Nothing here changes the track.
 */
#include "install/install_warnings.h"

#include <algorithm>

#include "disk/partition_types.h"
#include "install/boot_reach.h"
#include "install/boot_reach_text.h"

namespace torvik {

const char* const kDiskSignatureWarning =
    "Bytes 1B8h to 1BBh hold a disk signature, which newer operating systems use to "
    "find their partitions. The boot manager's table takes its place.";
const char* const kForeignProgramWarning =
    "Sectors 2 to 4 hold data of another program, e.g. a boot loader. The boot menu "
    "overwrites it, and the saved boot sector keeps only sector 1.";

namespace {

// One warning per chosen partition that the boot menu will not read by its
// start fields, by the same rule the menu applies: it needs the BIOS's disk
// extensions, or it boots by a computed CHS.
void AddReachWarnings(const InstallWarningInput& input, std::vector<std::string>& warnings) {
  for (const int slot : input.chosenSlots) {
    // Looked up in the old sector 1, because the new one of a first installation has the chosen
    // slots zeroed.
    const auto entry = PartitionSlot(input.current, slot);
    const MenuRead read = MenuReadOf(entry, input.geometry);
    if (read == MenuRead::ByStartFields) continue;
    warnings.push_back(ReachWarningText(slot, entry[kEntryType], read));
  }
}

}  // namespace

std::string ReachWarningText(int slot, std::uint8_t type, MenuRead read) {
  // substr(1) drops the first character of the type name, so the name must not be empty: substr
  // would then throw.
  return "Partition " + std::to_string(slot) + " (" +
         std::string(PartitionTypeName(type)).substr(1) + "): " + MenuReadText(read) + ". " +
         MenuReadConsequence(read);
}

bool HasDiskSignature(const MbrSector& mbr) {
  return std::ranges::any_of(DiskSignature(mbr), [](std::uint8_t b) { return b != 0; });
}

bool HasForeignProgram(const ProgramSectors& program) {
  // Tested first, since a boot menu is not all zeros either and would be reported as foreign
  // below.
  if (HasMenuSignature(program)) return false;
  return std::ranges::any_of(program, [](std::uint8_t b) { return b != 0; });
}

std::vector<std::string> InstallWarnings(const InstallWarningInput& input) {
  std::vector<std::string> warnings;
  // Slots count from 0: 11 existing entries and 2 chosen ones end at 11 + 2 - 1 = 12, which
  // reaches the signature, while 10 and 2 end at 11 and spare it.
  const int lastNewSlot = input.existingEntries + static_cast<int>(input.chosenSlots.size()) - 1;
  const bool signatureOverwritten = !input.installed || lastNewSlot >= kDiskSignatureEntrySlot;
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
