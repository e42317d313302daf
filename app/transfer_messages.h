#pragma once
// Words for failed transfers of the first track, for the error boxes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/track_model.h"

namespace torvik {

// "sector 1" or "sectors 2 to 4".
std::string SectorRangeText(std::uint8_t firstSector, std::uint8_t count);

// "Reading sector 1 failed: sector not found (04h)"
std::string ReadFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status);

// "Writing sectors 2 to 4 failed: write protected (03h)"
std::string WriteFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status);

// "Clearing sector 3 failed: write protected (03h)": zeros that did not land.
std::string ClearFailureText(std::uint8_t sector, std::uint8_t status);

// Save refuses to put back buffers that never came from the disk: it would
// overwrite what the disk holds with bytes nobody has seen.
std::string NeverReadText(std::uint8_t firstSector, std::uint8_t count);
// The same with another consequence: "Sector 1 was never read from the
// disk, so <consequence>"
std::string NeverReadText(std::uint8_t firstSector, std::uint8_t count,
                          std::string_view consequence);

// The words for each failed read of the two start-up transfers, sector 1
// first; empty when both succeeded.
std::vector<std::string> ReadFailureTexts(const TrackReadResult& result);

// Save refuses after a failed read as well: the disk may then hold what the
// buffers do not show. "The last read of sector 1 failed, so nothing was
// saved."
std::string LastReadFailedText(std::uint8_t firstSector, std::uint8_t count);
std::string LastReadFailedText(std::uint8_t firstSector, std::uint8_t count,
                               std::string_view consequence);

// Why the buffers may not go to the disk, ending in `consequence`: no read of
// the track yet, or the last one failed (naming the sectors). Empty when the
// last read succeeded.
std::string UnreadTrackText(const std::optional<TrackReadResult>& lastRead,
                            std::string_view consequence);

}  // namespace torvik
