// Sector 1 as a device's open read it (the geometry of an image is read off
// its partition table), handed to the start-up read that follows, so that
// sector 1 is read once: the first transfer takes it or drops it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "disk_format/track_layout.h"

namespace torvik {

class KeptFirstSector {
 public:
  void Keep(std::span<const std::uint8_t, kSectorSize> sector1) {
    kept_.emplace();
    std::copy(sector1.begin(), sector1.end(), kept_->begin());
  }
  void Drop() { kept_.reset(); }

  // The kept copy, for the first transfer since Keep when it reads sector
  // 1 alone (linear sector 0, one sector); nothing otherwise. Either way
  // it is gone afterwards.
  std::optional<std::array<std::uint8_t, kSectorSize>> Take(std::uint64_t firstLinear,
                                                            std::uint8_t count) {
    std::optional<std::array<std::uint8_t, kSectorSize>> kept;
    kept.swap(kept_);
    if (firstLinear != 0 || count != 1) kept.reset();
    return kept;
  }

 private:
  std::optional<std::array<std::uint8_t, kSectorSize>> kept_;
};

}  // namespace torvik
