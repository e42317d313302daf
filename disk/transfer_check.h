// The checks a BIOS makes before it moves a sector: shared by every device of
// this folder so that they all refuse the same requests with the same status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "disk/bios_disk.h"

namespace torvik {

struct TransferCheck {
  std::uint8_t status = BiosStatus::kSuccess;
  std::uint64_t firstLinear = 0;  // valid only when status is Success
};

// Drive 0x80 only. `addressable` bounds cylinder, head and sector;
// `totalSectors` is the size of the medium behind it, which may end before
// the geometry does.
TransferCheck CheckTransfer(const DiskGeometry& addressable, std::uint64_t totalSectors,
                            std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                            std::uint8_t sectorByte, std::uint8_t count, std::size_t bufferSize);

}  // namespace torvik
