#pragma once
// A small, realistic PC disk to try the tool on: 41 cylinders of 16 heads
// and 63 sectors, a plain master boot record, two primary partitions, an
// extended partition with one logical drive, and a boot sector on every
// bootable partition that prints which partition it is.
#include <cstdint>
#include <string_view>
#include <vector>

namespace torvik {

inline constexpr std::uint32_t kDemoCylinders = 41;
inline constexpr std::uint32_t kDemoHeads = 16;
inline constexpr std::uint32_t kDemoSectorsPerTrack = 63;
inline constexpr std::uint32_t kDemoSectorsPerCylinder = kDemoHeads * kDemoSectorsPerTrack;
inline constexpr std::uint32_t kDemoTotalSectors = kDemoCylinders * kDemoSectorsPerCylinder;
// A PC BIOS keeps the last cylinder of this disk back, and the emulator's
// geometry guess loses one more to rounding, so partitions end by cylinder 39.
inline constexpr std::uint32_t kDemoLastUsableCylinder = kDemoCylinders - 2;

// What the master boot record's code prints when no boot manager is there.
inline constexpr std::string_view kDemoMbrMessage = "No boot manager installed";

// The whole image, kDemoTotalSectors x 512 bytes.
std::vector<std::uint8_t> BuildDemoImage();

}  // namespace torvik
