/*
 * Classifies a boot entry by computing an address from its linear start under the drive's geometry
 * and comparing that with the start fields it stores. One function holds the whole decision: the
 * overloads taking raw bytes decode them and pass the result on, and NeedsDiskExtensions asks for
 * a single outcome of it.
 */
#include "install/boot_reach.h"

#include "disk_format/chs.h"

namespace torvik {

MenuRead MenuReadOf(const EntryFields& entry, const DiskGeometry& geometry) {
  // The menu sees the fields as a record holds them: ten bits of cylinder.
  CylinderHeadSector fields = entry.first;
  fields.cylinder &= kMaxChsCylinder;
  // A BIOS that reports no sectors per track gives nothing to compute with.
  if (geometry.MaxSector == 0) return MenuRead::BeyondChsReach;
  const CylinderHeadSector computed = ChsOfLinear(geometry, entry.firstSector);
  // Tested before the comparison, so that fields which agree with a cylinder past the BIOS's last
  // one still give BeyondChsReach and not ByStartFields.
  if (computed.cylinder > geometry.MaxCylinder) return MenuRead::BeyondChsReach;
  if (computed == fields) return MenuRead::ByStartFields;
  // Sectors count from 1, so a sector field of 0 is as unaddressable as 64 under a MaxSector of
  // 63.
  const bool addressable = fields.cylinder <= geometry.MaxCylinder &&
                           fields.head <= geometry.MaxHead && fields.sector >= 1 &&
                           fields.sector <= geometry.MaxSector;
  return addressable ? MenuRead::FieldsElsewhere : MenuRead::FieldsUnaddressable;
}

MenuRead MenuReadOf(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                    const DiskGeometry& geometry) {
  return MenuReadOf(ReadEntry(entry), geometry);
}

bool NeedsDiskExtensions(const EntryFields& entry, const DiskGeometry& geometry) {
  return MenuReadOf(entry, geometry) == MenuRead::BeyondChsReach;
}

bool NeedsDiskExtensions(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                         const DiskGeometry& geometry) {
  return NeedsDiskExtensions(ReadEntry(entry), geometry);
}

bool ReadByComputedChs(MenuRead read) {
  return read == MenuRead::FieldsUnaddressable || read == MenuRead::FieldsElsewhere;
}

}  // namespace torvik
