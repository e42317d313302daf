#pragma once
// The fields of a 16-byte partition table (or boot entry) record, decoded:
// CHS addresses unpacked from their three bytes, the linear numbers loaded.
#include <cstdint>
#include <span>

#include "disk_format/chs.h"
#include "disk_format/track_layout.h"

namespace torvik {

struct EntryFields {
  std::uint8_t bootFlag = 0;
  std::uint8_t type = kTypeEmpty;
  CylinderHeadSector first{};
  CylinderHeadSector last{};
  std::uint32_t firstSector = 0;
  std::uint32_t sectorCount = 0;
  bool operator==(const EntryFields&) const = default;
};

EntryFields ReadEntry(std::span<const std::uint8_t, kPartitionEntrySize> record);

// Cylinders keep their low ten bits, as the packed form has no room for more.
void WriteEntry(std::span<std::uint8_t, kPartitionEntrySize> record, const EntryFields& fields);

// One past the last linear sector, in 64 bits so that no sum wraps.
inline std::uint64_t EntryEnd(const EntryFields& fields) {
  return std::uint64_t{fields.firstSector} + fields.sectorCount;
}

// Linear sectors [first, end), in 64 bits.
struct SectorRange {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  bool Empty() const { return first >= end; }
};

// The sectors an entry covers by its linear fields.
inline SectorRange SectorsOf(const EntryFields& fields) {
  return {fields.firstSector, EntryEnd(fields)};
}

// The sectors that both entries cover; empty when they share none (an entry
// of no sectors covers none).
SectorRange SharedSectors(const EntryFields& a, const EntryFields& b);

}  // namespace torvik
