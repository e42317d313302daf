// The BIOS disk interface the application uses: retried transfers, the drive
// parameters of drive 0x80, and the cylinder/head/sector arithmetic of the
// register and partition-entry form. Pure functions apart from the device.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "disk/sector_device.h"

namespace torvik {

// A transfer is tried at most this often; the attempt that returns status 0
// ends it early. No disk reset and no pause lie between attempts.
inline constexpr int kTransferAttempts = 5;

struct DiskGeometry {
  std::uint16_t MaxCylinder = 0;  // number of cylinders - 1, a 10-bit value
  std::uint8_t MaxHead = 0;       // number of heads - 1
  std::uint8_t MaxSector = 0;     // highest sector number = sectors per track
};

// Status of the last attempt: 0 as soon as one attempt succeeds, otherwise
// the status of the fifth failed attempt. On failure the buffer holds
// whatever the device left there.
std::uint8_t ReadSectors(SectorDevice& device, std::uint8_t drive, std::uint8_t head,
                         std::uint8_t cylinderByte, std::uint8_t sectorByte, std::uint8_t count,
                         std::span<std::uint8_t> buffer);
std::uint8_t WriteSectors(SectorDevice& device, std::uint8_t drive, std::uint8_t head,
                          std::uint8_t cylinderByte, std::uint8_t sectorByte, std::uint8_t count,
                          std::span<const std::uint8_t> buffer);

// One query, status not examined: the registers are decoded as they come.
void GetDriveParameters(SectorDevice& device, std::uint8_t drive, DiskGeometry& geometry);

// The registers of AH=08h decoded into a geometry (status ignored).
DiskGeometry DecodeDriveParameters(const DriveParameterRegisters& registers);
// The registers a BIOS would return for this geometry (status 0).
DriveParameterRegisters EncodeDriveParameters(const DiskGeometry& geometry);

// The caller sets `cylinder` to the cylinder byte first; bits 6-7 of the
// sector byte move into cylinder bits 8-9 and leave the sector byte.
void SplitSectorByte(std::uint16_t& cylinder, std::uint8_t& sectorByte);
// Cylinder bits 8-9 into bits 6-7 beside the sector number; higher cylinder
// bits are lost (the cylinder byte of the packed form is cylinder & 0xFF).
std::uint8_t PackSectorByte(std::uint16_t cylinder, std::uint8_t sector);

// (cylinder x (MaxHead + 1) + head) x MaxSector + sector - 1, 32-bit unsigned;
// cylinder 0, head 0, sector 1 is linear sector 0.
std::uint32_t LinearSector(const DiskGeometry& geometry, std::uint16_t cylinder,
                           std::uint8_t head, std::uint8_t sector);

// Lower-case words and the code, e.g. "sector not found (04h)", for messages
// like "Reading sector 1 failed: sector not found (04h)".
std::string StatusText(std::uint8_t status);

}  // namespace torvik
