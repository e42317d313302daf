#pragma once
// What the overview of the disk shows, as texts and cells without a screen:
// the bar of cylinders, one line per partition of both tables, and the
// warnings in words.
#include <cstdint>
#include <string>
#include <vector>

#include "disk/bios_disk.h"
#include "install/disk_map.h"
#include "disk_format/track_layout.h"

namespace torvik {

// 'A'..'M' for entries 1..13 of the boot manager, '1'..'4' for the slots.
char PartitionLetter(const MappedPartition& partition);

// "P 3" for entry 3 of the boot manager's table, "B 2" for slot 2.
std::string TableTag(const MappedPartition& partition);

// "513 KB", "20 MB", "8 GB": sectors / 2 KB, in the largest unit that keeps
// four digits or fewer.
std::string SizeInUnits(std::uint32_t sectorCount);

// "c/h/s".
std::string ChsText(const CylinderHeadSector& address);

struct OverviewLines {
  std::string heading;            // the column titles, aligned with the rows
  std::vector<std::string> rows;  // per partition in map order, see below
  std::vector<std::string> warnings;
};

// Per partition a line of columns: letter and last-boot mark, table tag,
// type (hex and name), first and last C/H/S, first sector, sector count,
// size; each column as wide as its widest cell. A boot entry's menu name
// follows on a line of its own, in quotes under the type: with a C/H/S as
// wide as 1023/254/63 a 40-character name has no room left on the first.
// Where the columns need more than `width` characters, the type moves to
// the front of the line below (for a slot, a line of its own), and every
// line fits into 72. `names` holds the menu names of the boot entries
// (index k - 1 for entry k).
OverviewLines BuildOverviewLines(const std::vector<MappedPartition>& partitions,
                                 const std::vector<std::string>& names,
                                 const std::vector<DiskWarning>& warnings, int width);

// The trimmed menu names of entries 1..n.
std::vector<std::string> BootEntryNames(const ProgramSectors& program, int n);

std::string WarningText(const DiskWarning& warning, const std::vector<MappedPartition>& partitions);

// "Cylinders 0 to 613, 16 heads, 63 sectors per track".
std::string GeometryText(const DiskGeometry& geometry);

struct BarCell {
  enum class Kind { Free, Partition, Overlap };
  Kind kind = Kind::Free;
  int partition = -1;     // index into the map, for Kind::Partition
  bool lastBoot = false;  // the column holds sectors of the last-boot slot
  bool operator==(const BarCell&) const = default;
};

// `width` columns over the sectors of cylinders 0..MaxCylinder, each column
// an equal share (at least one sector). A column where two partitions
// overlap shows the overlap; otherwise the smallest partition in it (a boot
// entry over its DUMMY), or free. A slot-2 copy is drawn as its entry.
std::vector<BarCell> DiskBar(const DiskGeometry& geometry,
                             const std::vector<MappedPartition>& partitions, int width);

}  // namespace torvik
