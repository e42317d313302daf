// Sector 1 as a device's open read it (the geometry of an image is read off
// its partition table), handed to the start-up read that follows, so that
// sector 1 is read once: the first transfer takes it or drops it.
#pragma once

#include <algorithm>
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

  // For the first transfer since Keep: true, with `buffer` filled, when it
  // reads sector 1 alone (linear sector 0, one sector). Either way the kept
  // copy is gone afterwards.
  bool Take(std::uint64_t firstLinear, std::uint8_t count, std::span<std::uint8_t> buffer) {
    std::optional<std::array<std::uint8_t, kSectorSize>> kept;
    kept.swap(kept_);
    if (!kept || firstLinear != 0 || count != 1 || buffer.size() < kSectorSize) return false;
    std::copy(kept->begin(), kept->end(), buffer.begin());
    return true;
  }

 private:
  std::optional<std::array<std::uint8_t, kSectorSize>> kept_;
};

}  // namespace torvik
