#pragma once
// Puts the boot manager on a disk image the way the install dialog does,
// for watching the boot menu without running the tool: every bootable
// partition of the table becomes a boot entry (in slot order) with a menu
// line named by its type, and the table is rearranged so that an extended
// partition is in slot 1 and slot 2 (the last-boot slot) is free.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace torvik {

struct InstalledTrack {
  std::array<std::uint8_t, 512> mbr;
  std::array<std::uint8_t, 1536> program;
  int entries = 0;
};

// `sector1` is the disk's current master boot record. Slots of type 00h
// (empty), 05h (extended) and FFh (dummy) stay in the table.
InstalledTrack ComposeInstalledTrack(std::span<const std::uint8_t, 512> sector1);

}  // namespace torvik
