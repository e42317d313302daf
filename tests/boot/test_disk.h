#pragma once
// Builds whole disk images the way an installation leaves them: the loader
// with boot entries and a partition table in sector 1, the boot menu with one
// line per entry in sectors 2 to 4, and a probe boot sector named after its
// partition at the start of every partition.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvik::test {

struct TestGeometry {
  int heads = 16;
  int sectorsPerTrack = 63;
};

struct TestPartition {
  std::string name;               // menu name and the probe's name field
  std::uint32_t firstSector = 0;  // linear
  std::uint32_t sectorCount = 0;
  std::uint8_t type = 0x06;
  bool signature = true;  // false: its boot sector lacks 55 AA
};

struct TestDisk {
  TestGeometry geometry;
  std::uint32_t totalSectors = 16 * 63 * 8;
  std::vector<TestPartition> entries;  // boot entries in menu order, 1 to 13
  // Boot entry copied into the last-boot slot before the first boot.
  std::optional<int> lastBootEntry;
  bool menuInstalled = true;  // false: sector 2 cleared
};

using PartitionRecord = std::array<std::uint8_t, 16>;

// The 16-byte record of a partition with CHS fields from the geometry.
PartitionRecord RecordFor(const TestPartition& partition, const TestGeometry& geometry,
                          std::uint8_t bootFlag = 0x00);

// Sector 1 alone (loader, boot entries, partition table).
std::array<std::uint8_t, 512> BuildMbr(const TestDisk& disk);
// Sectors 2 to 4 alone (the menu program with its entry lines).
std::array<std::uint8_t, 1536> BuildMenuProgram(const TestDisk& disk);
// The whole image.
std::vector<std::uint8_t> BuildDiskImage(const TestDisk& disk);
// The same image as a sparse file: only the sectors that hold something take
// space, so disks of many GiB cost a few KiB.
void WriteSparseDiskImage(const TestDisk& disk, const std::string& path);

// A disk of 16 cylinders whose n entries (" SYSTEM 1" ...) are BIGDOS
// partitions one cylinder apart; the last-boot slot is left empty.
TestDisk DiskWithEntries(int n);

// The menu line of an entry as the menu program prints it (47 bytes, CP437).
std::string EntryLine(const std::string& name);

}  // namespace torvik::test
