#pragma once
// What a disk image must hold after deinstallation, and a comparison that
// names every sector that differs, for the tests of the writes, the dialog
// and the real binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "install/deinstall_track.h"
#include "disk_format/track_layout.h"

namespace torvik::testing {

// `before` with `saved` in sector 1 and zeros in sectors 2 to 5, except the
// sectors listed in `keptSectors`; all of `before` when !mbrRestored.
inline std::vector<std::uint8_t> DeinstalledImage(std::vector<std::uint8_t> before,
                                                  std::span<const std::uint8_t, kSectorSize> saved,
                                                  bool mbrRestored = true,
                                                  const std::vector<int>& keptSectors = {}) {
  if (!mbrRestored) return before;
  std::ranges::copy(saved, before.begin());
  for (int i = 0; i < kClearedSectorCount; ++i) {
    const int sector = kFirstClearedSector + i;
    if (std::ranges::find(keptSectors, sector) != keptSectors.end()) continue;
    std::fill_n(before.begin() + (sector - 1) * static_cast<std::ptrdiff_t>(kSectorSize),
                kSectorSize, 0);
  }
  return before;
}

// Compares sector by sector, so that a failure says which ones differ
// (sector 6 and beyond included).
inline void ExpectSameSectors(std::span<const std::uint8_t> actual,
                              std::span<const std::uint8_t> expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t at = 0; at < actual.size(); at += kSectorSize) {
    EXPECT_TRUE(
        std::equal(actual.begin() + at, actual.begin() + at + kSectorSize, expected.begin() + at))
        << "linear sector " << at / kSectorSize << " (BIOS sector " << at / kSectorSize + 1
        << " of the first track)";
  }
}

}  // namespace torvik::testing
