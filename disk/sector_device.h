// One BIOS drive as the INT 13h services see it: every call is a single
// attempt and answers with the BIOS status byte; retrying is the caller's job.
#pragma once

#include <cstdint>
#include <span>

#include "disk_format/track_layout.h"

namespace torvik {

// BIOS status bytes the devices of this folder return (AH after INT 13h).
namespace BiosStatus {
inline constexpr std::uint8_t kSuccess = 0x00;
// Drive not present, sector count 0, or a buffer smaller than count x 512.
inline constexpr std::uint8_t kInvalidRequest = 0x01;
inline constexpr std::uint8_t kWriteProtected = 0x03;
// Sector number 0 or above the sectors per track, head or cylinder above the
// geometry, a transfer running past the end of the track or of the image.
inline constexpr std::uint8_t kSectorNotFound = 0x04;
// The host refused a read (pread failed).
inline constexpr std::uint8_t kReadFailed = 0x10;
// The host refused a write, or could not bring it to stable storage.
inline constexpr std::uint8_t kWriteFailed = 0xCC;
}  // namespace BiosStatus

// The registers INT 13h AH=08h leaves behind: CH = bits 0-7 of the highest
// cylinder, CL bits 6-7 = its bits 8-9, CL bits 0-5 = sectors per track,
// DH = highest head; status is AH.
struct DriveParameterRegisters {
  std::uint8_t status;
  std::uint8_t ch;
  std::uint8_t cl;
  std::uint8_t dh;
};

class SectorDevice {  // one BIOS drive, one attempt per call, BIOS status codes
 public:
  virtual ~SectorDevice() = default;
  // Moves `count` sectors of one track starting at the sector number in bits
  // 0-5 of `sectorByte` (cylinder bits 8-9 in its bits 6-7) into `buffer`,
  // which must hold at least count x 512 bytes.
  virtual std::uint8_t Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                            std::uint8_t sectorByte, std::uint8_t count,
                            std::span<std::uint8_t> buffer) = 0;
  virtual std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                             std::uint8_t sectorByte, std::uint8_t count,
                             std::span<const std::uint8_t> buffer) = 0;
  virtual DriveParameterRegisters DriveParameters(std::uint8_t drive) = 0;  // INT 13h AH=08h
};

}  // namespace torvik
