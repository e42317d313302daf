// Cylinder/head/sector addresses of linear sectors under a drive geometry,
// the inverse of LinearSector, and the reach of a CHS address.
#pragma once

#include <cstdint>

#include "disk/bios_disk.h"

namespace torvik {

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
