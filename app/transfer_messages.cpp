/*
 * Builds the sentences for failed or refused transfers around one sector phrase from
 * SectorRangeText; StatusText adds the cause where a status is given.
 */
#include "app/transfer_messages.h"

#include "disk/bios_disk.h"

namespace torvik {

// A count of 0 reads as a single sector. The last number is summed as int, so it cannot wrap at
// 255: 2 and 3 give 2 + 3 - 1 = 4.
std::string SectorRangeText(std::uint8_t firstSector, std::uint8_t count) {
  if (count <= 1) return "sector " + std::to_string(firstSector);
  return "sectors " + std::to_string(firstSector) + " to " +
         std::to_string(firstSector + count - 1);
}

std::string ReadFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status) {
  return "Reading " + SectorRangeText(firstSector, count) + " failed: " + StatusText(status);
}

std::string WriteFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status) {
  return "Writing " + SectorRangeText(firstSector, count) + " failed: " + StatusText(status);
}

std::string NeverReadText(std::uint8_t firstSector, std::uint8_t count) {
  std::string range = SectorRangeText(firstSector, count);
  // Relies on the phrase starting with a lower-case ASCII letter: 's' becomes 'S'.
  range[0] = static_cast<char>(range[0] - 'a' + 'A');
  // The same test as in SectorRangeText, so that verb and noun agree.
  return range + (count <= 1 ? " was" : " were") +
         " never read from the disk, so nothing was saved.";
}

std::string LastReadFailedText(std::uint8_t firstSector, std::uint8_t count) {
  return "The last read of " + SectorRangeText(firstSector, count) +
         " failed, so nothing was saved.";
}

}  // namespace torvik
