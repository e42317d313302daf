#pragma once
// First tracks for application tests: a small in-memory disk (2 cylinders,
// 2 heads, 17 sectors) carrying the boot manager with chosen entries, or a
// plain MBR.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "boot/boot_images.h"
#include "disk_format/chs.h"
#include "tests/doubles/memory_device.h"
#include "disk_format/bytes.h"
#include "install/entry_append.h"
#include "install/menu_lines.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik::testing {

inline constexpr DiskGeometry kSmallDisk{.MaxCylinder = 1, .MaxHead = 1, .MaxSector = 17};

struct FixtureEntry {
  std::uint8_t type;
  std::uint32_t sectorCount;
  std::string name;  // up to 40 CP437 characters
};

// Bytes 1 to 3 and 8 to 11 of a partition entry for a partition starting at
// linear sector `first`: start fields that agree with it under the small
// disk's geometry, so that the boot menu needs no BIOS disk extensions.
inline void WriteAgreeingStart(std::span<std::uint8_t, kPartitionEntrySize> entry,
                               std::uint32_t first) {
  EntryFields fields = ReadEntry(entry);
  fields.first = EntryChsOfLinear(kSmallDisk, first);
  fields.firstSector = first;
  WriteEntry(entry, fields);
}

// Sector 1: the loader, the given boot entries, one ordinary partition in
// slot 1; sectors 2 to 4: the menu program with one line per entry. Built
// as the tool builds it: an installation that takes no partition, then each
// entry added from an empty partition slot, then its menu name written.
inline void WriteInstalledTrack(MemoryDevice& disk, const std::vector<FixtureEntry>& entries) {
  MbrSector before{};
  auto kept = PartitionSlot(before, 1);
  kept[kEntryType] = 0x06;
  Store32(kept, kEntrySectorCount, 40);
  MbrSector mbr{};
  BuildNewMbr(MbrLoader, before, {}, mbr);
  ProgramSectors program{};
  BuildMenuProgram(BootMenuProgram, mbr, program);

  constexpr int kFreeSlot = 3;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    auto slot = PartitionSlot(mbr, kFreeSlot);
    slot[kEntryBootFlag] = kActiveFlag;
    slot[kEntryStartHead] = 1;
    slot[kEntryStartSector] = static_cast<std::uint8_t>(1 + k);
    slot[kEntryType] = entries[k].type;
    Store32(slot, kEntrySectorCount, entries[k].sectorCount);
    const int added = static_cast<int>(k);
    AppendBootEntries(mbr, program, added, std::span(&kFreeSlot, 1));
    MakeEntryLine(MenuLine(program, added + 1), entries[k].name);
  }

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
