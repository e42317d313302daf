#pragma once
// First tracks for application tests: a small in-memory disk (2 cylinders,
// 2 heads, 17 sectors) carrying the boot manager with chosen entries, or a
// plain MBR.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "boot/boot_images.h"
#include "disk/memory_device.h"
#include "install/boot_entry_append.h"
#include "install/bytes.h"
#include "install/track_layout.h"

namespace torvik::testing {

inline constexpr DiskGeometry kSmallDisk{.MaxCylinder = 1, .MaxHead = 1, .MaxSector = 17};

struct FixtureEntry {
  std::uint8_t type;
  std::uint32_t sectorCount;
  std::string name;  // up to 40 CP437 characters
};

// Sector 1: the loader, the given boot entries, one ordinary partition in
// slot 1; sectors 2 to 4: the menu program with one line per entry.
inline void WriteInstalledTrack(MemoryDevice& disk, const std::vector<FixtureEntry>& entries) {
  MbrSector mbr = MbrLoader;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    auto slot = BootEntrySlot(mbr, static_cast<int>(k));
    slot[kEntryBootFlag] = kActiveFlag;
    slot[kEntryStartHead] = 1;
    slot[kEntryStartSector] = static_cast<std::uint8_t>(1 + k);
    slot[kEntryType] = entries[k].type;
    Store32(slot, kEntrySectorCount, entries[k].sectorCount);
  }
  auto slot1 = PartitionSlot(mbr, 1);
  slot1[kEntryType] = 0x06;
  Store32(slot1, kEntrySectorCount, 40);

  ProgramSectors program = BootMenuProgram;
  const int n = static_cast<int>(entries.size());
  for (int k = 1; k <= n; ++k) {
    WriteEntryMenuLine(MenuLine(program, k), entries[static_cast<std::size_t>(k - 1)].name);
  }
  WriteBottomFrameLine(MenuLine(program, n + 1));
  if (n + 2 < kMenuLineCount) MenuLine(program, n + 2)[0] = 0;
  MenuLine(program, kMenuClosingLine)[0] = 0;

  std::ranges::copy(mbr, disk.Sector(0).begin());
  for (int s = 0; s < kProgramSectorCount; ++s) {
    std::copy_n(program.begin() + s * kSectorSize, kSectorSize, disk.Sector(1 + s).begin());
  }
}

// A disk without the boot manager: a partition table and sectors 2 to 4
// beginning with the given two bytes.
inline void WritePlainTrack(MemoryDevice& disk, std::uint8_t program0, std::uint8_t program1) {
  auto mbr = disk.Sector(0);
  std::ranges::fill(mbr, 0);
  mbr[kPartitionTableOffset + kEntryType] = 0x06;
  mbr[kPartitionTableOffset + kPartitionEntrySize + kEntryType] = 0x05;
  mbr[kSignatureOffset] = kBootSignature0;
  mbr[kSignatureOffset + 1] = kBootSignature1;
  disk.Sector(1)[0] = program0;
  disk.Sector(1)[1] = program1;
}

}  // namespace torvik::testing
