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

// The words for each failed read of the two start-up transfers, sector 1
// first; empty when both succeeded.
std::vector<std::string> ReadFailureTexts(const TrackReadResult& result);

// Why the buffers may not go to the disk, ending in `consequence`: no read of
// the track yet ("Sectors 1 to 4 were never read from the disk, so ..."):
// writing them would overwrite what the disk holds with bytes nobody has
// seen; or the last read failed ("The last read of sector 1 failed, so
// ..."): the disk may then hold what the buffers do not show. Empty when
// the last read succeeded.
std::string UnreadTrackText(const std::optional<TrackReadResult>& lastRead,
                            std::string_view consequence);

// What went wrong in a Save: refused for a track never read or whose last
// read failed ("..., so nothing was saved."), or the transfer that failed
// first. Empty when it succeeded.
std::string SaveFailureText(const TrackSaveResult& result,
                            const std::optional<TrackReadResult>& lastRead);

}  // namespace torvik
