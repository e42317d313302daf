/*
 * Turns the partitions of both tables into the texts and cells of a disk overview, without drawing
 * them. BuildOverviewLines formats every partition into a row of cells, measures the columns over
 * all rows, and only then joins them, so heading and rows line up; warnings are worded by
 * WarningText. DiskBar works separately, from the geometry and a partition list, and gives one
 * cell per column. Warnings and bar cells refer to partitions by index, so the list must keep its
 * order between the calls.
 */
#include "shared_ui/overview_texts.h"

#include <algorithm>
#include <array>

#include "shared_ui/table_texts.h"
#include "disk_format/chs.h"
#include "disk/partition_types.h"
#include "install/boot_reach_text.h"

namespace torvik {
namespace {

enum class Align { Left, Right };

constexpr std::size_t kColumns = 8;
constexpr std::array<Align, kColumns> kAlign = {Align::Left,  Align::Left, Align::Left,
                                                Align::Left,  Align::Left, Align::Right,
                                                Align::Right, Align::Right};
constexpr std::size_t kTypeCell = 2;
// Where the type column begins, behind the letter, the last-boot mark and
// the table tag: the lines below the rows begin there too.
constexpr std::size_t kTypeColumn = 7;
using Cells = std::array<std::string, kColumns>;

// The cells side by side, each padded to its column's width; `skip` names a
// column left out (kColumns: none).
std::string JoinAligned(const Cells& cells, const std::array<std::size_t, kColumns>& widths,
                        std::size_t skip) {
  std::string line;
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (c == skip) continue;
    if (c > 0) line += ' ';
    const std::string& cell = cells[c];
    // widths[c] must be at least the cell's size, since the unsigned difference would wrap
    // otherwise; BuildOverviewLines takes the maximum over all rows, heading included.
    const std::size_t pad = widths[c] - cell.size();
    if (kAlign[c] == Align::Right) line.append(pad, ' ');
    line += cell;
    if (kAlign[c] == Align::Left) line.append(pad, ' ');
  }
  return line;
}

std::string TypeText(std::uint8_t type) {
  // The display names begin with a blank.
  return HexByte(type) + std::string(PartitionTypeName(type));
}

std::string Subject(const MappedPartition& p, bool capital) {
  const char* word = p.table == TableKind::Primary ? (capital ? "Entry " : "entry ")
                                                   : (capital ? "Slot " : "slot ");
  return word + std::to_string(p.number);
}

}  // namespace

char PartitionLetter(const MappedPartition& partition) {
  // Entry numbers start at 1: entry 1 gives 'A', entry 3 gives 'C'.
  if (partition.table == TableKind::Primary) return static_cast<char>('A' + partition.number - 1);
  return static_cast<char>('0' + partition.number);
}

std::string TableTag(const MappedPartition& partition) {
  std::string tag = partition.table == TableKind::Primary ? "P" : "B";
  // The blank keeps the tag three characters wide: "P 3" beside "P10".
  if (partition.number < 10) tag += ' ';
  return tag + std::to_string(partition.number);
}

std::string SizeInUnits(std::uint32_t sectorCount) {
  std::uint64_t value = sectorCount / 2;
  const char* units[] = {" KB", " MB", " GB"};
  std::size_t unit = 0;
  // Each step truncates: 40960 sectors are 20480 KB and become "20 MB"; 20480000 sectors are
  // 10240000 KB, then 10000 MB, and end as "9 GB". The unit test stops at GB, where even the
  // largest 32-bit count gives 2047.
  while (value >= 10000 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  return std::to_string(value) + units[unit];
}

std::string ChsText(const CylinderHeadSector& address) {
  return std::to_string(address.cylinder) + "/" + std::to_string(address.head) + "/" +
         std::to_string(address.sector);
}

std::vector<std::string> BootEntryNames(const ProgramSectors& program, int n) {
  std::vector<std::string> names;
  // n above kBootEntryCount is cut to it, and n below 1 gives an empty list.
  for (int k = 1; k <= std::min(n, kBootEntryCount); ++k) names.push_back(MenuName(program, k));
  return names;
}

OverviewLines BuildOverviewLines(const std::vector<MappedPartition>& partitions,
                                 const std::vector<std::string>& names,
                                 const std::vector<DiskWarning>& warnings, int width) {
  std::vector<Cells> table;
  table.push_back({"", "Tbl", "Type", "First", "Last", "Start", "Sectors", "Size"});
  for (const MappedPartition& p : partitions) {
    std::string mark(1, PartitionLetter(p));
    mark += p.lastBoot ? '*' : ' ';
    table.push_back({mark, TableTag(p), TypeText(p.fields.type), ChsText(p.fields.first),
                     ChsText(p.fields.last), std::to_string(p.fields.firstSector),
                     std::to_string(p.fields.sectorCount), SizeInUnits(p.fields.sectorCount)});
  }
  std::array<std::size_t, kColumns> widths{};
  for (const Cells& cells : table) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], cells[c].size());
  }
  // Too wide with the type (" OS/2 BOOT-MANAGER" beside numbers of eight
  // digits and more): the type joins the name line. The heading is as wide
  // as every row.
  const std::size_t skip =
      JoinAligned(table.front(), widths, kColumns).size() > static_cast<std::size_t>(width)
          ? kTypeCell
          : kColumns;
  OverviewLines lines;
  lines.heading = JoinAligned(table.front(), widths, skip);
  for (std::size_t i = 0; i < partitions.size(); ++i) {
    lines.rows.push_back(JoinAligned(table[i + 1], widths, skip));
    const MappedPartition& p = partitions[i];
    std::string below;
    if (skip == kTypeCell) below = table[i + 1][kTypeCell];
    // An entry numbered beyond the names gets no name line; a slot gets a second line only when
    // the type was moved there.
    if (p.table == TableKind::Primary && p.number <= static_cast<int>(names.size())) {
      if (!below.empty()) below += "  ";
      below += '"' + names[static_cast<std::size_t>(p.number - 1)] + '"';
    }
    if (!below.empty()) lines.rows.push_back(std::string(kTypeColumn, ' ') + below);
  }
  for (const DiskWarning& w : warnings) lines.warnings.push_back(WarningText(w, partitions));
  return lines;
}

std::string WarningText(const DiskWarning& warning,
                        const std::vector<MappedPartition>& partitions) {
  // The index comes from the warning, so partitions must be the list the warnings were made from;
  // at() throws std::out_of_range for an index beyond it.
  const MappedPartition& p = partitions.at(static_cast<std::size_t>(warning.partition));
  switch (warning.kind) {
    case WarningKind::Overlap: {
      const MappedPartition& other = partitions.at(static_cast<std::size_t>(warning.overlap.b));
      return Subject(p, true) + " and " + Subject(other, false) + " share sectors " +
             std::to_string(warning.overlap.firstShared) + " to " +
             std::to_string(warning.overlap.lastShared);
    }
    case WarningKind::StartChsMismatch:
      return Subject(p, true) + ": first C/H/S " + ChsText(p.fields.first) +
             ", but its first sector " + std::to_string(p.fields.firstSector) + " is " +
             ChsText(warning.expected);
    case WarningKind::EndChsMismatch:
      // EntryEnd is one past the last sector, hence the 1 taken off.
      return Subject(p, true) + ": last C/H/S " + ChsText(p.fields.last) +
             ", but its last sector " + std::to_string(EntryEnd(p.fields) - 1) + " is " +
             ChsText(warning.expected);
    case WarningKind::BootRead: return Subject(p, true) + ": " + MenuReadText(warning.read);
  }
  return {};
}

std::string GeometryText(const DiskGeometry& geometry) {
  // Heads are numbered from 0, so a MaxHead of 15 means 16 heads.
  return "Cylinders 0 to " + std::to_string(geometry.MaxCylinder) + ", " +
         std::to_string(int{geometry.MaxHead} + 1) + " heads, " +
         std::to_string(geometry.MaxSector) + " sectors per track";
}

std::vector<BarCell> DiskBar(const DiskGeometry& geometry,
                             const std::vector<MappedPartition>& partitions, int width) {
  // std::max keeps a negative width from becoming a huge size in the cast.
  std::vector<BarCell> cells(static_cast<std::size_t>(std::max(width, 0)));
  const std::uint64_t total = GeometrySectors(geometry);
  if (total == 0 || width <= 0) return cells;
  const std::vector<Overlap> overlaps = FindOverlaps(partitions);
  const auto slot2 = std::ranges::find_if(partitions, [](const MappedPartition& p) {
    return p.table == TableKind::Boot && p.lastBoot;
  });
  // Both ranges exclude their end, so neighbours such as 0..13 and 13..27 do not touch.
  auto touches = [](std::uint64_t first, std::uint64_t end, std::uint64_t from, std::uint64_t to) {
    return first < to && from < end;
  };
  for (int column = 0; column < width; ++column) {
    // A column ends where the next one starts, so no sector is lost: 1000 sectors over 72 columns
    // give 0..13, 13..27 and at last 986..1000. With fewer sectors than columns the bounds can
    // coincide, and from + 1 keeps one sector in each, which neighbouring columns then share.
    const std::uint64_t from = total * static_cast<std::uint64_t>(column) / width;
    const std::uint64_t to =
        std::max(from + 1, total * static_cast<std::uint64_t>(column + 1) / width);
    BarCell& cell = cells[static_cast<std::size_t>(column)];
    if (slot2 != partitions.end()) {
      cell.lastBoot = touches(slot2->fields.firstSector, EntryEnd(slot2->fields), from, to);
    }
    for (const Overlap& o : overlaps) {
      if (touches(o.firstShared, o.lastShared + 1, from, to)) cell.kind = BarCell::Kind::Overlap;
    }
    // An overlap outranks any partition, and the cell's partition stays -1.
    if (cell.kind == BarCell::Kind::Overlap) continue;
    std::uint32_t smallest = 0;
    for (std::size_t i = 0; i < partitions.size(); ++i) {
      const MappedPartition& p = partitions[i];
      // Empty entries cover nothing, and a last-boot copy is skipped so that the entry it copies
      // is shown.
      if (p.fields.sectorCount == 0 || IsLastBootCopy(p)) continue;
      if (!touches(p.fields.firstSector, EntryEnd(p.fields), from, to)) continue;
      // Free means that no partition was chosen yet, so the initial 0 in smallest is never
      // compared. With a DUMMY of 5000 sectors and an entry of 1000 in the column, the entry wins
      // in either order; equal sizes keep the first.
      if (cell.kind == BarCell::Kind::Free || p.fields.sectorCount < smallest) {
        cell.kind = BarCell::Kind::Partition;
        cell.partition = static_cast<int>(i);
        smallest = p.fields.sectorCount;
      }
    }
  }
  return cells;
}

}  // namespace torvik
