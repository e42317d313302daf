/*
 * Decodes and encodes a 16-byte entry, using one pair of helpers for both of its CHS addresses,
 * and intersects the linear ranges of two entries. Values are not validated. Writing and then
 * reading returns the same fields if cylinders stay within 1023 and sectors within 63.
 */
#include "disk_format/partition_entry.h"

#include <algorithm>

#include "disk_format/chs.h"
#include "disk_format/bytes.h"

namespace torvik {
namespace {

// The three offsets share one type, so swapped arguments would still compile; the order is head,
// sector, cylinder, as in the record.
CylinderHeadSector ReadChs(std::span<const std::uint8_t, kPartitionEntrySize> record,
                           std::size_t head, std::size_t sector, std::size_t cylinder) {
  std::uint16_t fullCylinder = record[cylinder];
  std::uint8_t sectorByte = record[sector];
  SplitSectorByte(fullCylinder, sectorByte);
  return CylinderHeadSector{fullCylinder, record[head], sectorByte};
}

void WriteChs(std::span<std::uint8_t, kPartitionEntrySize> record, std::size_t head,
              std::size_t sector, std::size_t cylinder, const CylinderHeadSector& address) {
  // Wraps instead of capping: cylinder 1025 is stored as 1. EntryChsOfLinear does the capping.
  const auto tenBits = static_cast<std::uint16_t>(address.cylinder & kMaxChsCylinder);
  record[head] = address.head;
  record[sector] = PackSectorByte(tenBits, address.sector);
  record[cylinder] = static_cast<std::uint8_t>(tenBits & 0xFF);
}

}  // namespace

EntryFields ReadEntry(std::span<const std::uint8_t, kPartitionEntrySize> record) {
  return EntryFields{
      .bootFlag = record[kEntryBootFlag],
      .type = record[kEntryType],
      .first = ReadChs(record, kEntryStartHead, kEntryStartSector, kEntryStartCylinder),
      .last = ReadChs(record, kEntryEndHead, kEntryEndSector, kEntryEndCylinder),
      .firstSector = Load32(record, kEntryFirstSector),
      .sectorCount = Load32(record, kEntrySectorCount),
  };
}

// Sets all 16 bytes, so nothing of the record's former content remains.
void WriteEntry(std::span<std::uint8_t, kPartitionEntrySize> record, const EntryFields& fields) {
  record[kEntryBootFlag] = fields.bootFlag;
  record[kEntryType] = fields.type;
  WriteChs(record, kEntryStartHead, kEntryStartSector, kEntryStartCylinder, fields.first);
  WriteChs(record, kEntryEndHead, kEntryEndSector, kEntryEndCylinder, fields.last);
  Store32(record, kEntryFirstSector, fields.firstSector);
  Store32(record, kEntrySectorCount, fields.sectorCount);
}

SectorRange SharedSectors(const EntryFields& a, const EntryFields& b) {
  const SectorRange ra = SectorsOf(a);
  const SectorRange rb = SectorsOf(b);
  // Ranges 63 to 163 and 200 to 300 give first 200 and end 163, so check Empty() before
  // subtracting.
  return {std::max(ra.first, rb.first), std::min(ra.end, rb.end)};
}

}  // namespace torvik
