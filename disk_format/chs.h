// Cylinder/head/sector arithmetic: the drive geometry, the packed sector
// byte of the register and partition-entry form, linear sectors of CHS
// addresses and back, and the reach of a CHS address.
#pragma once

#include <cstdint>

namespace torvik {

struct DiskGeometry {
  std::uint16_t MaxCylinder = 0;  // number of cylinders - 1, a 10-bit value
  std::uint8_t MaxHead = 0;       // number of heads - 1
  std::uint8_t MaxSector = 0;     // highest sector number = sectors per track
};

// The caller sets `cylinder` to the cylinder byte first; bits 6-7 of the
// sector byte move into cylinder bits 8-9 and leave the sector byte.
void SplitSectorByte(std::uint16_t& cylinder, std::uint8_t& sectorByte);
// Cylinder bits 8-9 into bits 6-7 beside the sector number; higher cylinder
// bits are lost (the cylinder byte of the packed form is cylinder & 0xFF).
std::uint8_t PackSectorByte(std::uint16_t cylinder, std::uint8_t sector);

// (cylinder x (MaxHead + 1) + head) x MaxSector + sector - 1, 32-bit unsigned;
// cylinder 0, head 0, sector 1 is linear sector 0.
std::uint32_t LinearSector(const DiskGeometry& geometry, std::uint16_t cylinder, std::uint8_t head,
                           std::uint8_t sector);

// Ten bits of cylinder: the highest cylinder a CHS address can name.
inline constexpr std::uint32_t kMaxChsCylinder = 1023;

struct CylinderHeadSector {
  std::uint32_t cylinder = 0;  // may exceed 1023 when computed from a linear sector
  std::uint8_t head = 0;
  std::uint8_t sector = 1;  // 1-based
  bool operator==(const CylinderHeadSector&) const = default;
};

// (MaxHead + 1) x MaxSector; 0 for a geometry without sectors (a failed query).
std::uint32_t SectorsPerCylinder(const DiskGeometry& geometry);

// Sectors of cylinders 0 to MaxCylinder.
std::uint64_t GeometrySectors(const DiskGeometry& geometry);

// The address of `linear` (0 = cylinder 0, head 0, sector 1). The cylinder
// is not capped. The geometry must have sectors.
CylinderHeadSector ChsOfLinear(const DiskGeometry& geometry, std::uint64_t linear);

// What a partition entry's CHS field holds for `linear`: its address, or
// 1023 / MaxHead / MaxSector when the cylinder lies beyond 1023, as
// partitioning programs write an address that a CHS read cannot reach.
CylinderHeadSector EntryChsOfLinear(const DiskGeometry& geometry, std::uint64_t linear);

// The linear sector `address` names by the arithmetic of LinearSector: ten
// bits of cylinder, a 32-bit result.
std::uint32_t LinearOfChs(const DiskGeometry& geometry, const CylinderHeadSector& address);

// Whether `address` names linear sector `linear` by the arithmetic of
// LinearSector (ten bits of cylinder, 32-bit result): the count of the boot
// menu and of the edit dialog, which take an address outside the geometry
// as it stands.
bool ChsNamesLinear(const DiskGeometry& geometry, const CylinderHeadSector& address,
                    std::uint32_t linear);

}  // namespace torvik
