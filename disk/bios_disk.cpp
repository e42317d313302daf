/*
 * Sector transfers run through one retry loop, and drive geometry is converted to and from the
 * register layout of INT 13h AH=08h. ReadSectors and WriteSectors wrap a single device call in a
 * lambda for Retry, so the caller gets the last attempt's status byte, which StatusText can turn
 * into words for a message. GetDriveParameters passes the device's registers to
 * DecodeDriveParameters, whose inverse is EncodeDriveParameters. No state is kept here between
 * calls.
 */
#include "disk/bios_disk.h"

#include <array>
#include <cstdio>

namespace torvik {

namespace {

// Both transfers follow one policy; only the service differs. The status is
// examined only after an attempt has been counted, so the fifth failure ends
// the loop with its own status and nothing but the status byte decides.
template <typename Attempt>
std::uint8_t Retry(Attempt attempt) {
  std::uint8_t status = 0;
  int attemptsLeft = kTransferAttempts;
  do {
    // A retry repeats the whole transfer with the same arguments; it does not resume behind the
    // sectors a failed attempt may have moved.
    status = attempt();
    --attemptsLeft;
  } while (attemptsLeft != 0 && status != BiosStatus::kSuccess);
  return status;
}

}  // namespace

std::uint8_t ReadSectors(SectorDevice& device, std::uint8_t drive, std::uint8_t head,
                         std::uint8_t cylinderByte, std::uint8_t sectorByte, std::uint8_t count,
                         std::span<std::uint8_t> buffer) {
  return Retry([&] { return device.Read(drive, head, cylinderByte, sectorByte, count, buffer); });
}

std::uint8_t WriteSectors(SectorDevice& device, std::uint8_t drive, std::uint8_t head,
                          std::uint8_t cylinderByte, std::uint8_t sectorByte, std::uint8_t count,
                          std::span<const std::uint8_t> buffer) {
  return Retry([&] { return device.Write(drive, head, cylinderByte, sectorByte, count, buffer); });
}

DiskGeometry DecodeDriveParameters(const DriveParameterRegisters& registers) {
  DiskGeometry geometry;
  geometry.MaxHead = registers.dh;
  geometry.MaxSector = registers.cl & 0x3F;
  // CL holds cylinder bits 8 and 9 in its top two bits, above the six sector bits, so a shift by 2
  // puts them in place: CH FEh with CL FFh gives 300h + FEh = 1022, and sector 63.
  geometry.MaxCylinder = static_cast<std::uint16_t>(((registers.cl & 0xC0) << 2) + registers.ch);
  return geometry;
}

DriveParameterRegisters EncodeDriveParameters(const DiskGeometry& geometry) {
  // The registers have room for ten cylinder bits, so a MaxCylinder above 1023 loses its upper
  // bits. 1022 with MaxSector 63 gives CH FEh and CL FFh.
  return DriveParameterRegisters{
      .status = BiosStatus::kSuccess,
      .ch = static_cast<std::uint8_t>(geometry.MaxCylinder & 0xFF),
      .cl = static_cast<std::uint8_t>(((geometry.MaxCylinder >> 2) & 0xC0) |
                                      (geometry.MaxSector & 0x3F)),
      .dh = geometry.MaxHead,
  };
}

void GetDriveParameters(SectorDevice& device, std::uint8_t drive, DiskGeometry& geometry) {
  geometry = DecodeDriveParameters(device.DriveParameters(drive));
}

std::string StatusText(std::uint8_t status) {
  struct Known {
    std::uint8_t status;
    const char* words;
  };
  // The INT 13h codes a fixed disk reports, worded for the end of a message.
  static constexpr std::array<Known, 22> known{{
      {0x00, "no error"},
      {0x01, "invalid request"},
      {0x02, "address mark not found"},
      {0x03, "write protected"},
      {0x04, "sector not found"},
      {0x05, "reset failed"},
      {0x06, "disk changed"},
      {0x07, "drive parameter activity failed"},
      {0x08, "DMA overrun"},
      {0x09, "DMA boundary crossed"},
      {0x0A, "bad sector"},
      {0x0B, "bad track"},
      {0x0C, "unsupported track"},
      {0x0D, "invalid number of sectors"},
      {0x10, "read error"},
      {0x11, "data corrected"},
      {0x20, "controller failure"},
      {0x40, "seek failed"},
      {0x80, "timeout"},
      {0xAA, "drive not ready"},
      {0xCC, "write fault"},
      {0xFF, "sense operation failed"},
  }};
  // Stays in place for a code the table lacks: 0Eh reads "disk error (0Eh)".
  const char* words = "disk error";
  for (const Known& entry : known) {
    if (entry.status == status) words = entry.words;
  }
  char code[8];
  std::snprintf(code, sizeof code, "%02Xh", status);
  return std::string(words) + " (" + code + ")";
}

}  // namespace torvik
