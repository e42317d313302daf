#include "tools/demo_image.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <span>
#include <string>

#include "boot/boot_images.h"
#include "boot/partition_probe.h"
#include "disk/bios_disk.h"
#include "disk_format/chs.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// Code of the plain master boot record, run at 0000:7C00: print the message
// that follows the code through the BIOS teletype, then halt for good.
constexpr std::array<std::uint8_t, 32> kPlainMbrCode = {
    0x31, 0xC0,        // xor ax, ax
    0x8E, 0xD8,        // mov ds, ax
    0xFA,              // cli
    0x8E, 0xD0,        // mov ss, ax
    0xBC, 0x00, 0x7C,  // mov sp, 0x7C00      stack below the sector
    0xFB,              // sti
    0xBE, 0x20, 0x7C,  // mov si, 0x7C20      the message right after the code
    0xFC,              // cld
    0xAC,              // .next: lodsb
    0x84, 0xC0,        // test al, al
    0x74, 0x09,        // jz .halt
    0xB4, 0x0E,        // mov ah, 0x0E        int 10h teletype: AL char, BH page, BL colour
    0xBB, 0x07, 0x00,  // mov bx, 0x0007
    0xCD, 0x10,        // int 0x10
    0xEB, 0xF2,        // jmp .next
    0xF4,              // .halt: hlt
    0xEB, 0xFD,        // jmp .halt
};

using Sector = std::span<std::uint8_t, kSectorSize>;

constexpr DiskGeometry kDemoGeometry{.MaxCylinder = kDemoCylinders - 1,
                                     .MaxHead = kDemoHeads - 1,
                                     .MaxSector = kDemoSectorsPerTrack};

std::uint32_t Linear(const CylinderHeadSector& chs) { return LinearOfChs(kDemoGeometry, chs); }

// A partition from `first` to the last sector of cylinder `lastCylinder`;
// `base` is the sector its first-sector field counts from (0 in the master
// boot record, the extended partition's start in an extended boot record).
void StoreEntry(std::span<std::uint8_t, kPartitionEntrySize> entry, std::uint8_t bootFlag,
                std::uint8_t type, const CylinderHeadSector& first, std::uint32_t lastCylinder,
                std::uint32_t base) {
  assert(lastCylinder <= kDemoLastUsableCylinder);
  const CylinderHeadSector last{lastCylinder, kDemoHeads - 1, kDemoSectorsPerTrack};
  WriteEntry(entry, EntryFields{.bootFlag = bootFlag,
                                .type = type,
                                .first = first,
                                .last = last,
                                .firstSector = Linear(first) - base,
                                .sectorCount = Linear(last) - Linear(first) + 1});
}

void Sign(Sector sector) {
  sector[kSignatureOffset] = kBootSignature0;
  sector[kSignatureOffset + 1] = kBootSignature1;
}

void WriteProbe(Sector sector, std::string_view name) {
  assert(name.size() <= kPartitionProbeNameLength);
  std::ranges::copy(PartitionProbeSector, sector.begin());
  std::ranges::copy(name, sector.begin() + kPartitionProbeNameOffset);
}

}  // namespace

std::vector<std::uint8_t> BuildDemoImage() {
  std::vector<std::uint8_t> image(std::size_t{kDemoTotalSectors} * kSectorSize, 0);
  auto sector = [&](std::uint32_t linear) {
    return Sector(image.data() + std::size_t{linear} * kSectorSize, kSectorSize);
  };

  // Slot 1: the active FAT partition, after the first track as DOS lays out.
  const CylinderHeadSector fatStart{0, 1, 1};
  // Slot 2: an extended partition whose chain holds one logical drive that
  // starts one track into it.
  const CylinderHeadSector extendedStart{10, 0, 1};
  const CylinderHeadSector logicalStart{10, 1, 1};
  // Slot 3: an HPFS/NTFS partition up to the last cylinder a BIOS reaches.
  const CylinderHeadSector ntfsStart{20, 0, 1};

  MbrSector mbr{};
  std::ranges::copy(kPlainMbrCode, mbr.begin());
  std::ranges::copy(kDemoMbrMessage, mbr.begin() + kPlainMbrCode.size());
  static_assert(kPlainMbrCode.size() + kDemoMbrMessage.size() + 1 <= kLoaderAreaSize);
  StoreEntry(PartitionSlot(mbr, 1), kActiveFlag, 0x06, fatStart, 9, 0);
  StoreEntry(PartitionSlot(mbr, 2), 0, kTypeExtended, extendedStart, 19, 0);
  StoreEntry(PartitionSlot(mbr, 3), 0, 0x07, ntfsStart, kDemoLastUsableCylinder, 0);
  Sign(mbr);
  std::ranges::copy(mbr, sector(0).begin());

  // A chain of one: the second entry, the link to a next record, stays zero.
  MbrSector ebr{};
  StoreEntry(PartitionSlot(ebr, 1), 0, 0x04, logicalStart, 19, Linear(extendedStart));
  Sign(ebr);
  std::ranges::copy(ebr, sector(Linear(extendedStart)).begin());

  WriteProbe(sector(Linear(fatStart)), "slot 1: FAT (06h), active");
  WriteProbe(sector(Linear(logicalStart)), "logical drive: FAT (04h)");
  WriteProbe(sector(Linear(ntfsStart)), "slot 3: HPFS/NTFS (07h)");
  return image;
}

}  // namespace torvik
