/*
 * Converts between packed sector bytes, cylinder/head/sector addresses and linear numbers. Within
 * a geometry, LinearSector and ChsOfLinear undo each other as long as the linear number fits 32
 * bits.
 */
#include "disk_format/chs.h"

#include <cassert>

namespace torvik {

void SplitSectorByte(std::uint16_t& cylinder, std::uint8_t& sectorByte) {
  // Cylinder byte 0xFF with sector byte 0xC1 gives cylinder 0x3FF and sector 1. The high bits must
  // be taken before the mask below clears them.
  cylinder = static_cast<std::uint16_t>(cylinder + ((sectorByte & 0xC0) << 2));
  sectorByte &= 0x3F;
}

std::uint8_t PackSectorByte(std::uint16_t cylinder, std::uint8_t sector) {
  // The parts are added, so a sector above 63 would spill into the cylinder bits.
  return static_cast<std::uint8_t>(((cylinder & 0xFF00) >> 2) + sector);
}

std::uint32_t LinearSector(const DiskGeometry& geometry, std::uint16_t cylinder, std::uint8_t head,
                           std::uint8_t sector) {
  const std::uint32_t heads = std::uint32_t{geometry.MaxHead} + 1;
  return (std::uint32_t{cylinder} * heads + head) * geometry.MaxSector + sector - 1;
}

std::uint32_t SectorsPerCylinder(const DiskGeometry& geometry) {
  return (std::uint32_t{geometry.MaxHead} + 1) * geometry.MaxSector;
}

std::uint64_t GeometrySectors(const DiskGeometry& geometry) {
  // Multiplied in 64 bits, as the product can exceed 32.
  return (std::uint64_t{geometry.MaxCylinder} + 1) * SectorsPerCylinder(geometry);
}

CylinderHeadSector ChsOfLinear(const DiskGeometry& geometry, std::uint64_t linear) {
  // Both divisors below are zero for a geometry without sectors.
  assert(geometry.MaxSector != 0);
  const std::uint64_t perCylinder = SectorsPerCylinder(geometry);
  // With MaxHead 254 and MaxSector 63 a cylinder has 16065 sectors, so linear 16128 is cylinder 1,
  // head 1, sector 1.
  const std::uint64_t inCylinder = linear % perCylinder;
  return CylinderHeadSector{
      .cylinder = static_cast<std::uint32_t>(linear / perCylinder),
      .head = static_cast<std::uint8_t>(inCylinder / geometry.MaxSector),
      .sector = static_cast<std::uint8_t>(inCylinder % geometry.MaxSector + 1),
  };
}

CylinderHeadSector EntryChsOfLinear(const DiskGeometry& geometry, std::uint64_t linear) {
  const CylinderHeadSector address = ChsOfLinear(geometry, linear);
  if (address.cylinder <= kMaxChsCylinder) return address;
  return CylinderHeadSector{kMaxChsCylinder, geometry.MaxHead, geometry.MaxSector};
}

std::uint32_t LinearOfChs(const DiskGeometry& geometry, const CylinderHeadSector& address) {
  return LinearSector(geometry, static_cast<std::uint16_t>(address.cylinder), address.head,
                      address.sector);
}

bool ChsNamesLinear(const DiskGeometry& geometry, const CylinderHeadSector& address,
                    std::uint32_t linear) {
  return LinearOfChs(geometry, address) == linear;
}

}  // namespace torvik
