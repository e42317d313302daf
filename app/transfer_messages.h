#pragma once
// Words for failed transfers of the first track, for the error boxes.

#include <cstdint>
#include <string>

namespace torvik {

// "sector 1" or "sectors 2 to 4".
std::string SectorRangeText(std::uint8_t firstSector, std::uint8_t count);

// "Reading sector 1 failed: sector not found (04h)"
std::string ReadFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status);

// "Writing sectors 2 to 4 failed: write protected (03h)"
std::string WriteFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status);

// Save refuses to put back buffers that never came from the disk: it would
// overwrite what the disk holds with bytes nobody has seen.
std::string NeverReadText(std::uint8_t firstSector, std::uint8_t count);

// Save refuses after a failed read as well: the disk may then hold what the
// buffers do not show. "The last read of sector 1 failed, so nothing was
// saved."
std::string LastReadFailedText(std::uint8_t firstSector, std::uint8_t count);

}  // namespace torvik
