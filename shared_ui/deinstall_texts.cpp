/*
 * Composes the wording of deinstallation's message boxes as strings and neither shows them nor
 * touches the disk. The texts for a question or a warning take their input before the write; those
 * for failure and success translate a DeinstallResult afterwards. For the warning, PartitionLine
 * turns one vanishing partition into one line, reading a boot entry's name out of the program
 * sectors the caller passes.
 */
#include "shared_ui/deinstall_texts.h"

#include "shared_ui/table_texts.h"
#include "shared_ui/transfer_messages.h"
#include "disk/partition_types.h"

namespace torvik {

namespace {

std::string WithoutLeadingBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : text.substr(first);
}

// "Boottable slot 3: HPFS/NTFS, 20000 KB at sector 1260" or
// "Boot entry 2 (Windows NT): HPFS/NTFS, 4000 KB at sector 2048"
std::string PartitionLine(const VanishingPartition& p, const ProgramSectors& program) {
  std::string line;
  if (p.Source == PartitionSource::PartitionTable) {
    line = "Boottable slot " + std::to_string(p.Number);
  } else {
    const auto menuLine = MenuLine(program, p.Number);
    // This is a view, not a copy, so it is valid only while the bytes behind menuLine are; shown
    // takes the copy. The field has a fixed length, and a name without a zero byte is kept at its
    // full kLineNameSize characters.
    std::string_view name(reinterpret_cast<const char*>(menuLine.data()) + kLineNameOffset,
                          kLineNameSize);
    // The boot menu prints a line up to its first zero byte; so does this.
    name = name.substr(0, name.find('\0'));
    line = "Boot entry " + std::to_string(p.Number);
    const std::string shown = WithoutLeadingBlanks(TrimName(name));
    // A name of blanks alone leaves no empty parentheses.
    if (!shown.empty()) line += " (" + shown + ")";
  }
  line += ": " + WithoutLeadingBlanks(std::string(PartitionTypeName(p.Type)));
  line += ", " + WithoutLeadingBlanks(SizeText(static_cast<std::int32_t>(p.SectorCount))) + " KB";
  line += " at sector " + std::to_string(p.FirstSector);
  return line;
}

}  // namespace

std::string InvalidBootSectorText(const std::string& filePath, const SavedBootSectorRead& read) {
  std::string text = std::string(kNotValidBootSectorText) + "\n" + filePath + ": ";
  // read.sector has to be tested before it is dereferenced below; without a sector the reason
  // given is the read error.
  if (!read.sector) return text + read.error + ".";
  const MbrSector& sector = *read.sector;
  return text + "it ends in " + HexByte(sector[kSignatureOffset]) + " " +
         HexByte(sector[kSignatureOffset + 1]) + ", not " + HexByte(kBootSignature0) + " " +
         HexByte(kBootSignature1) + ".";
}

std::string ConfirmRestoreText(const std::string& filePath) {
  return std::string(kConfirmRestoreText) + "\nFrom " + filePath;
}

std::string VanishingWarningText(const std::vector<VanishingPartition>& partitions,
                                 const ProgramSectors& program) {
  std::string text =
      "The saved bootsector's partition table lacks these partitions. Writing it drops them "
      "out of the partition table, although their data stays on the disk:";
  for (std::size_t i = 0; i < partitions.size() && i < kVanishingLinesShown; ++i) {
    text += "\n" + PartitionLine(partitions[i], program);
  }
  // Eight partitions give six lines and "and 2 more."; exactly six give no count line.
  if (partitions.size() > kVanishingLinesShown) {
    text += "\nand " + std::to_string(partitions.size() - kVanishingLinesShown) + " more.";
  }
  return text;
}

std::string RestoreFailedText(const DeinstallResult& result) {
  return WriteFailureText(kMbrSectorNumber, 1, result.MbrStatus) +
         ". Nothing was cleared: the boot manager stays installed.";
}

std::string DeinstalledText(const DeinstallResult& result) {
  std::string text = kDeinstalledText;
  // With no failures the first sentence stands alone.
  for (const ClearFailure& failure : result.ClearFailures) {
    text += "\n" + ClearFailureText(failure.Sector, failure.Status) + ".";
  }
  return text;
}

}  // namespace torvik
