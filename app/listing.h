#pragma once
// What the main window shows of a disk, without a screen: the geometry the
// BIOS reports, whether the boot manager is installed, the partition table
// and the boot manager's entries, as plain text (for people, like a disk
// partitioner's listing) or as one JSON document (for scripts).
//
// The facts come from the same functions the lists use (table_texts.h), so
// a listing and the screen cannot disagree.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/disk_content.h"
#include "disk/sector_device.h"
#include "disk_format/track_layout.h"
#include "install/boot_reach.h"
#include "install/track_model.h"

namespace torvik {

struct ListedAddress {
  std::uint16_t Cylinder = 0;
  std::uint8_t Head = 0;
  std::uint8_t Sector = 0;
};

// One 16-byte record of either table.
struct ListedRecord {
  int Number = 0;             // partition slot 1..4, or boot entry 1..13
  std::uint8_t BootFlag = 0;  // 0x80 active; the boot code's drive number
  std::uint8_t Type = 0;
  std::string TypeName;  // the display name without its leading blank
  ListedAddress First;
  ListedAddress Last;
  std::uint32_t FirstSector = 0;
  std::uint32_t SectorCount = 0;   // as stored
  std::uint64_t SizeKb = 0;        // the stored count / 2, never negative
  std::string SizeText;            // the lists' size text and " KB", e.g. "  300 KB"
  std::string Name;                // boot entries: the menu name in UTF-8
  bool LastBoot = false;           // boot entries: the one in the last-boot slot
  std::uint64_t RecordSector = 0;  // logical partitions: the extended boot record holding it
  MenuRead Read = MenuRead::ByStartFields;  // boot entries: how the boot menu reads it
};

struct DiskListing {
  DiskGeometry Geometry;  // as INT 13h AH=08h reports drive 80h
  bool Installed = false;
  // Sectors 2 to 4 hold the menu, sector 1 another master boot record.
  bool InterruptedInstallation = false;
  std::vector<ListedRecord> Partitions;  // always the four slots
  std::vector<ListedRecord> Entries;     // only when installed, as the list shows them
  // Bytes 1B8h to 1BBh as a little-endian number; none when a 13th boot
  // entry holds those bytes.
  std::optional<std::uint32_t> DiskSignature;
  // From the device (AddDiskFacts); 0 when not known.
  std::uint64_t DiskSectors = 0;
  std::uint32_t LogicalSectorSize = 0;
  // The logical partitions behind the extended one, numbered from 5 with
  // absolute start sectors, and why their chain ended early (empty when it
  // ended as it should).
  std::vector<ListedRecord> Logical;
  std::string LogicalChainEnd;
  // What the disk holds as a whole, when it was probed.
  std::optional<DiskContent> Content;
};

struct ListingRead {
  TrackReadResult Reads;
  DiskListing Listing;  // meaningful only when Reads.Succeeded()
};

// The two transfers of start-up (sector 1, then sectors 2 to 4) and the
// geometry query, in that order; nothing else reaches the device. With a
// `probePath`, what the disk holds is probed as well: by that path, or when
// it is empty (libblkid cannot read the disk by a path) over the first
// track read through `device`.
ListingRead ReadListing(SectorDevice& device,
                        const std::optional<std::string>& probePath = std::nullopt);

// One stored 16-byte record as the lists show it (without a name).
ListedRecord DecodeRecord(std::span<const std::uint8_t, kPartitionEntrySize> entry, int number);

// The listing of a track already in memory.
DiskListing MakeListing(const MbrSector& mbr, const ProgramSectors& program,
                        const DiskGeometry& geometry);

// Plain text, UTF-8, ending in a newline. `disk` names the disk in the header.
std::string ListingText(const DiskListing& listing, const std::string& disk);

// One JSON document; its shape is described in the manual page.
std::string ListingJson(const DiskListing& listing, const std::string& disk);

}  // namespace torvik
