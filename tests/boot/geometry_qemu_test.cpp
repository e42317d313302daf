// What SeaBIOS under QEMU reports through INT 13h AH=08h for drive 80h,
// printed by a probe boot sector, against the disk layer's prediction for the
// same image (BiosParametersForImage).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>

#include "disk/bios_disk.h"
#include "disk/geometry.h"
#include "disk_format/bytes.h"
#include "disk_format/track_layout.h"
#include "tests/boot/qemu_machine.h"
#include "tests/boot/test_disk.h"
#include "tests/temp_folder.h"

namespace torvik::test {
namespace {

namespace fs = std::filesystem;

// One disk to boot: its size in MiB, and the heads and sectors per track that its partition table
// is written for.
struct GeometryCase {
  std::string label;
  std::uint64_t megabytes;
  int tableHeads;  // 0: no partition table
  int tableSectors;
};

// Sector 1 of the image: the assembled probe, with one partition entry laid over its table area
// unless tableHeads is 0. The disk must hold at least one whole cylinder, or the subtraction below
// wraps.
std::array<std::uint8_t, 512> ProbeSector(const GeometryCase& c, std::uint64_t totalSectors) {
  const auto bytes = testing::ReadFile(TORVIK_GEOMETRY_PROBE);
  if (bytes.size() != 512) throw std::runtime_error("the geometry probe is not one sector");
  std::array<std::uint8_t, 512> sector{};
  std::copy_n(bytes.begin(), 512, sector.begin());
  if (c.tableHeads == 0) return sector;
  // One partition from the second head to the last whole cylinder (capped
  // at 1023), its CHS fields written for the geometry under test.
  const std::uint64_t perCylinder = static_cast<std::uint64_t>(c.tableHeads) * c.tableSectors;
  // 100 MiB is 204800 sectors; at 16 * 63 = 1008 per cylinder that is 203 whole cylinders, so the
  // last is 202. 8 GiB under 255 heads would give 1043 and is capped.
  const std::uint64_t lastCylinder = std::min<std::uint64_t>(totalSectors / perCylinder - 1, 1023);
  auto entry = std::span(sector).subspan(kPartitionTableOffset, 16);
  entry[kEntryStartHead] = 1;
  entry[kEntryStartSector] = 1;
  entry[kEntryType] = 0x06;
  entry[kEntryEndHead] = static_cast<std::uint8_t>(c.tableHeads - 1);
  // The cylinder has ten bits: bits 8-9 go into the top of the sector byte, the low eight into the
  // cylinder byte.
  entry[kEntryEndSector] = PackSectorByte(static_cast<std::uint16_t>(lastCylinder),
                                          static_cast<std::uint8_t>(c.tableSectors));
  entry[kEntryEndCylinder] = static_cast<std::uint8_t>(lastCylinder & 0xFF);
  // Head 1, sector 1 of cylinder 0 lies one full track into the disk, so the linear start agrees
  // with the CHS start.
  const auto first = static_cast<std::uint32_t>(c.tableSectors);
  Store32(entry, kEntryFirstSector, first);
  // The count ends where the end CHS does: 203 * 1008 - 63 = 204561 sectors for 100 MiB with 16
  // heads.
  Store32(entry, kEntrySectorCount,
          static_cast<std::uint32_t>(
              std::min<std::uint64_t>(totalSectors, (lastCylinder + 1) * perCylinder) - first));
  return sector;
}

// Two upper-case digits of the low eight bits, as the screen pattern below expects.
std::string Hex2(unsigned v) {
  static const char* d = "0123456789ABCDEF";
  return {d[(v >> 4) & 15], d[v & 15]};
}

TEST(QemuGeometry, BiosReportsWhatTheDiskLayerPredicts) {
  // Three cases share 100 MiB and differ only in their table, which shows its effect apart from
  // the disk size.
  const GeometryCase cases[] = {
      {"10 MiB, no partition table", 10, 0, 0},
      {"100 MiB, table with 16 heads", 100, 16, 63},
      {"100 MiB, table with 64 heads", 100, 64, 32},
      {"100 MiB, table with 16 heads of 32 sectors", 100, 16, 32},
      {"2 GiB sparse, table with 255 heads", 2048, 255, 63},
      {"8 GiB sparse, past 1024 cylinders", 8192, 255, 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const testing::TempFolder folder;
    const fs::path image = folder.path / "disk.img";
    const std::uint64_t totalSectors = c.megabytes * 2048;
    const auto sector1 = ProbeSector(c, totalSectors);
    testing::WriteFile(image.string(), std::vector<std::uint8_t>(sector1.begin(), sector1.end()));
    fs::resize_file(image, totalSectors * 512);  // sparse: only sector 1 takes space

    const DriveParameterRegisters expected = BiosParametersForImage(sector1, totalSectors);
    // DL is left out of the prediction, so the comparison below covers only the start of the row.
    const std::string wanted = "GEOMETRY CF=" + std::string(expected.status ? "1" : "0") +
                               " AH=" + Hex2(expected.status) + " CH=" + Hex2(expected.ch) +
                               " CL=" + Hex2(expected.cl) + " DH=" + Hex2(expected.dh);
    {
      QemuMachine pc("file=" + image.string() + ",format=raw,if=ide");
      bool matched = false;
      // The whole line, DL included, so that a half-printed one is not read.
      const std::regex complete("GEOMETRY CF=[01]( [A-Z]{2}=[0-9A-F]{2}){5} *");
      const TextScreen screen = pc.WaitFor(
          [&](const TextScreen& s) { return std::regex_match(s.cp437[20], complete); }, matched);
      // A timeout here ends the whole test, while a wrong value below still lets the remaining
      // cases run.
      ASSERT_TRUE(matched) << screen.Dump();
      if (std::getenv("TORVIK_SHOW_SCREENS"))
        std::cout << c.label << ": " << screen.cp437[20] << "\n";
      EXPECT_EQ(screen.cp437[20].substr(0, wanted.size()), wanted)
          << "SeaBIOS printed: " << screen.cp437[20];
    }
  }
}

}  // namespace
}  // namespace torvik::test
