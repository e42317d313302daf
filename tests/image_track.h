#pragma once
// The first track read off a whole disk image, for the tests that check what
// a run of the tool left on an image file: the parts are found through the
// layout's own accessors, never by offsets counted in the test.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "disk_format/track_layout.h"
#include "install/track_model.h"

namespace torvik::testing {

// Sector 1 and the menu program of `image`; zeros where the image is shorter.
inline TrackModel TrackOnImage(std::span<const std::uint8_t> image) {
  TrackModel track;
  track.CurrentMbr.fill(0);
  track.Program.fill(0);
  const auto take = [&](std::size_t from, std::span<std::uint8_t> into) {
    if (image.size() <= from) return;
    const std::size_t n = std::min(into.size(), image.size() - from);
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), n, into.begin());
  };
  take(0, track.CurrentMbr);
  take(kSectorSize, track.Program);
  return track;
}

using EntryBytes = std::array<std::uint8_t, kPartitionEntrySize>;

// Boot entry k (1..13, as the user counts them) of the image's sector 1.
inline EntryBytes BootEntryOnImage(std::span<const std::uint8_t> image, int k) {
  const TrackModel track = TrackOnImage(image);
  EntryBytes entry;
  std::ranges::copy(BootEntrySlot(track.CurrentMbr, k - 1), entry.begin());
  return entry;
}

// Partition slot i (1..4) of the image's sector 1.
inline EntryBytes PartitionSlotOnImage(std::span<const std::uint8_t> image, int i) {
  const TrackModel track = TrackOnImage(image);
  EntryBytes slot;
  std::ranges::copy(PartitionSlot(track.CurrentMbr, i), slot.begin());
  return slot;
}

// Menu line k (0..15: the separator, then one line per entry) of the image.
inline std::array<std::uint8_t, kMenuLineSize> MenuLineOnImage(std::span<const std::uint8_t> image,
                                                               int k) {
  const TrackModel track = TrackOnImage(image);
  std::array<std::uint8_t, kMenuLineSize> line;
  std::ranges::copy(MenuLine(track.Program, k), line.begin());
  return line;
}

// The name field of menu line k, all its bytes (CP437, blank-padded).
inline std::string MenuNameOnImage(std::span<const std::uint8_t> image, int k) {
  const auto line = MenuLineOnImage(image, k);
  return {line.begin() + kLineNameOffset, line.begin() + kLineNameOffset + kLineNameSize};
}

}  // namespace torvik::testing
