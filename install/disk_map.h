#pragma once
// Where the partitions of both tables lie on the disk: the boot manager's
// entries ("Primary partitiontable") and the partition table ("Boottable"),
// the whole cylinders nobody covers, and what keeps an entry from booting.
// Spans are linear sectors as the entries' last eight bytes give them.
#include <cstdint>
#include <optional>
#include <vector>

#include "disk/bios_disk.h"
#include "install/boot_reach.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {

enum class TableKind {
  Primary,  // the boot manager's table, entries 1..13
  Boot,     // the partition table, slots 1..4
};

struct MappedPartition {
  TableKind table = TableKind::Primary;
  int number = 0;  // entry 1..13 or slot 1..4
  EntryFields fields{};
  // A slot-2 partition that is the boot menu's copy of this boot entry
  // (Primary), or, in slot 2, the number of the entry it copies (Boot).
  int lastBootPartner = 0;
  // Slot 2 of a track with boot entries, where the boot menu records its
  // choice, and the entry it repeats.
  bool lastBoot = false;
};

// The first `bootEntries` entries of the boot manager (0 when there is no
// boot manager), then every partition slot whose type is not 00h. Slot 2
// is linked to the first boot entry whose bytes 1 to 15 it repeats: the boot
// menu copies the chosen entry there with the boot flag set. Without boot
// entries slot 2 is an ordinary slot.
std::vector<MappedPartition> MapPartitions(const MbrSector& mbr, int bootEntries);

// The slot-2 partition that repeats a boot entry: no partition of its own.
bool IsLastBootCopy(const MappedPartition& partition);

// Cylinders first..last (inclusive).
struct CylinderRegion {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t Count() const { return last - first + 1; }
  bool operator==(const CylinderRegion&) const = default;
};

// The runs of cylinders 0..MaxCylinder of which no partition covers a
// sector, in ascending order. Cylinder 0 also needs a second head: its
// first track (head 0) belongs to the master boot record and the boot menu.
std::vector<CylinderRegion> FreeCylinderRegions(const DiskGeometry& geometry,
                                                const std::vector<MappedPartition>& partitions);

// The region with the most cylinders; the lowest of equal ones.
std::optional<CylinderRegion> LargestFreeRegion(const DiskGeometry& geometry,
                                                const std::vector<MappedPartition>& partitions);

// Type of a new entry: 06h, a DOS partition beyond 32 MB.
inline constexpr std::uint8_t kNewEntryType = 0x06;

// A new boot entry filling the region: from its first cylinder (head 1 on
// cylinder 0, past the first track) to the last sector of its last
// cylinder; type 06h and the boot flag that the boot menu hands over as
// the drive.
EntryFields EntryForRegion(const DiskGeometry& geometry, const CylinderRegion& region);

// Two partitions share sectors (indexes into the mapped list, a < b).
// Not counted: a slot-2 copy of a boot entry (the entry stands for it), and
// a DUMMY slot over boot entries, which it is there to cover.
struct Overlap {
  int a = 0;
  int b = 0;
  std::uint64_t firstShared = 0;
  std::uint64_t lastShared = 0;
  bool operator==(const Overlap&) const = default;
};
std::vector<Overlap> FindOverlaps(const std::vector<MappedPartition>& partitions);

enum class WarningKind {
  Overlap,           // two partitions share sectors (Overlap record)
  StartChsMismatch,  // the first CHS address names another sector than the first linear one
  EndChsMismatch,    // the last CHS address names another sector than the last linear one
  BootRead,          // the boot menu reads its boot sector other than by its start
                     // fields (MenuReadOf): `read` says how
};

struct DiskWarning {
  WarningKind kind = WarningKind::Overlap;
  int partition = 0;                        // index into the mapped list
  Overlap overlap{};                        // for WarningKind::Overlap
  CylinderHeadSector expected{};            // for the mismatches: the address of the linear sector
  MenuRead read = MenuRead::ByStartFields;  // for WarningKind::BootRead
  bool operator==(const DiskWarning&) const = default;
};

// Overlaps first, then per partition in list order its CHS mismatches and
// its reach. CHS fields are checked only where a CHS address can name the
// linear sector (cylinder 1023 at most); the reach of every bootable one is
// decided as the boot menu decides it. A geometry without sectors (a failed
// query) gives the overlaps only.
std::vector<DiskWarning> DiskWarnings(const DiskGeometry& geometry,
                                      const std::vector<MappedPartition>& partitions);

// Whether a partition of this type is ever booted: neither empty, nor an
// extended partition, nor a DUMMY.
bool IsBootableType(std::uint8_t type);

}  // namespace torvik
