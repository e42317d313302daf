#include "app/disk_facts.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "disk/bios_disk.h"
#include "disk_format/chs.h"
#include "disk_format/bytes.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// Extended partitions of the DOS, Windows and Linux kinds.
bool IsExtendedType(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

// A chain longer than this is taken for a loop.
constexpr int kMostLogicalPartitions = 128;

// The logical sector size of a block device; 512 for anything else (an
// image file, an export), whose sectors are the BIOS's.
std::uint32_t LogicalSectorSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return kSectorSize;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kSectorSize;
  int size = 0;
  const bool known = ::ioctl(fd, BLKSSZGET, &size) == 0 && size > 0;
  ::close(fd);
  return known ? static_cast<std::uint32_t>(size) : kSectorSize;
}

// Linear sector `linear` through INT 13h under the addressable geometry.
std::uint8_t ReadLinear(DiskDevice& device, std::uint64_t linear,
                        std::array<std::uint8_t, kSectorSize>& sector) {
  const DiskGeometry& g = device.AddressableGeometry();
  if (SectorsPerCylinder(g) == 0 || linear >= GeometrySectors(g))
    return BiosStatus::kSectorNotFound;
  const CylinderHeadSector at = ChsOfLinear(g, linear);
  if (at.cylinder > kMaxChsCylinder) return BiosStatus::kSectorNotFound;
  const auto cylinder = static_cast<std::uint16_t>(at.cylinder);
  return ReadSectors(device, kBootDrive, at.head, static_cast<std::uint8_t>(cylinder & 0xFF),
                     PackSectorByte(cylinder, at.sector), 1, sector);
}

}  // namespace

void AddDiskFacts(DiskDevice& device, DiskListing& listing) {
  listing.DiskSectors = device.TotalSectors();
  listing.LogicalSectorSize = LogicalSectorSize(device.Path());
  const auto extended = std::ranges::find_if(
      listing.Partitions, [](const ListedRecord& r) { return IsExtendedType(r.Type); });
  if (extended == listing.Partitions.end() || extended->FirstSector == 0) return;

  const std::uint64_t base = extended->FirstSector;
  std::uint64_t ebr = base;
  std::vector<std::uint64_t> seen;
  for (int number = 5; number < 5 + kMostLogicalPartitions; ++number) {
    if (std::ranges::find(seen, ebr) != seen.end()) {
      listing.LogicalChainEnd = "the chain of extended boot records loops";
      return;
    }
    seen.push_back(ebr);
    std::array<std::uint8_t, kSectorSize> sector{};
    if (const std::uint8_t status = ReadLinear(device, ebr, sector); status != 0) {
      listing.LogicalChainEnd =
          "sector " + std::to_string(ebr) + " cannot be read: " + StatusText(status);
      return;
    }
    const std::span<const std::uint8_t, kSectorSize> bytes(sector);
    if (!HasBootSignature(bytes)) {
      listing.LogicalChainEnd = "sector " + std::to_string(ebr) + " lacks the signature 55 AA";
      return;
    }
    const EntryFields logical = ReadEntry(PartitionSlot(bytes, 1));
    if (logical.type != kTypeEmpty) {
      ListedRecord record = DecodeRecord(PartitionSlot(bytes, 1), number);
      // The start is relative to this record's own sector.
      record.FirstSector = static_cast<std::uint32_t>(ebr + logical.firstSector);
      record.RecordSector = ebr;
      listing.Logical.push_back(record);
    }
    const EntryFields next = ReadEntry(PartitionSlot(bytes, 2));
    if (!IsExtendedType(next.type) || next.firstSector == 0) return;
    // The link is relative to the extended partition's start.
    ebr = base + next.firstSector;
  }
  listing.LogicalChainEnd = "more than " + std::to_string(kMostLogicalPartitions) +
                            " logical partitions: the chain is taken for a loop";
}

}  // namespace torvik
