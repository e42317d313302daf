// The BIOS disk interface the application uses: retried transfers and the
// drive parameters of drive 0x80 (the CHS arithmetic lives in
// disk_format/chs.h). Pure functions apart from the device.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "disk/sector_device.h"
#include "disk_format/chs.h"

namespace torvik {

// A transfer is tried at most this often; the attempt that returns status 0
// ends it early. No disk reset and no pause lie between attempts.
inline constexpr int kTransferAttempts = 5;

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

// Lower-case words and the code, e.g. "sector not found (04h)", for messages
// like "Reading sector 1 failed: sector not found (04h)".
std::string StatusText(std::uint8_t status);

}  // namespace torvik
