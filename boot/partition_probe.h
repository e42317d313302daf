#pragma once

#include <cstddef>

namespace torvik {

// The probe boot sector (PartitionProbeSector in boot/boot_images.h) prints
// the name stored in these bytes; whoever builds a disk writes the
// partition's name there, up to 32 characters, ended by 0x00 when shorter.
inline constexpr std::size_t kPartitionProbeNameOffset = 0x180;
inline constexpr std::size_t kPartitionProbeNameLength = 32;

// Bytes 3 to 0x59 are free for a BIOS parameter block; the probe's code
// starts behind them.
inline constexpr std::size_t kPartitionProbeBpbEnd = 0x5A;

// Rows of the 80x25 screen the probe prints on: its name, the registers it
// was started with, the 16 bytes at DS:SI.
inline constexpr int kPartitionProbeNameRow = 20;
inline constexpr int kPartitionProbeRegistersRow = 21;
inline constexpr int kPartitionProbeBytesRow = 22;

}  // namespace torvik
