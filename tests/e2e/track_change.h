#pragma once
// What a Save must leave on an image file after a change of its track.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "disk_format/track_layout.h"
#include "install/track_model.h"

namespace torvik::e2e {

// `image` with its master boot record and boot manager program replaced by
// what `change` makes of them; every other byte as it was.
inline std::vector<std::uint8_t> WithTrackChanged(std::vector<std::uint8_t> image,
                                                  const std::function<void(TrackModel&)>& change) {
  TrackModel track;
  std::copy_n(image.begin(), kSectorSize, track.CurrentMbr.begin());
  std::copy_n(image.begin() + kSectorSize, kProgramSize, track.Program.begin());
  change(track);
  std::ranges::copy(track.CurrentMbr, image.begin());
  std::ranges::copy(track.Program, image.begin() + kSectorSize);
  return image;
}

}  // namespace torvik::e2e
