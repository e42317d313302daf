// What a disk holds as a whole: a partition table of some kind, a file
// system, RAID member or encrypted volume written over the whole disk, or
// nothing. The boot manager belongs only on a disk with a DOS partition
// table, or on an empty one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "disk/sector_device.h"
#include "disk_format/track_layout.h"

namespace torvik {

struct DiskContent {
  // libblkid looked at the disk; otherwise only sector 1 was.
  bool probed = false;
  // Not empty: the disk could not be examined, and this says why.
  std::string error;
  // Signatures that exclude each other were found: libblkid cannot say
  // which one is in use.
  bool ambivalent = false;
  // libblkid's name of the partition table: "dos", "gpt", "sun", ...; empty
  // when there is none. A DOS table with a slot of type EEh is a GPT's
  // protective (or hybrid) table and is named "gpt".
  std::string tableType;
  // libblkid's name and use of a signature found on the whole disk
  // ("exfat", "filesystem"; "crypto_LUKS", "crypto"); empty when none.
  std::string wholeDiskType;
  std::string wholeDiskUsage;
};

// What sector 1 alone tells, without probing: a GPT when a slot has type
// EEh; otherwise nothing known against the disk.
DiskContent SectorOneContent(std::span<const std::uint8_t, kSectorSize> sector1);

// Probes `sectors`, the first sectors of a disk read through the tool's own
// transfers (a disk served by an NBD server, whose file libblkid cannot
// read), as a disk of that size: what lies beyond them is not seen.
DiskContent ProbeDiskContentOfSectors(std::span<const std::uint8_t> sectors,
                                      std::span<const std::uint8_t, kSectorSize> sector1);

// The same over the first track of drive 0x80 (head 0, cylinder 0, sectors
// 1 to `sectorsPerTrack`), read through `device`; sector 1 alone when the
// track cannot be read whole.
DiskContent ProbeFirstTrack(SectorDevice& device, std::uint8_t sectorsPerTrack,
                            std::span<const std::uint8_t, kSectorSize> sector1);

// Probes the disk at `path` with libblkid, for partition tables and for
// file system, RAID and crypto signatures, reading only; `sector1` is the
// sector the tool read, whose slots of type EEh mark a GPT.
DiskContent ProbeDiskContent(const std::string& path,
                             std::span<const std::uint8_t, kSectorSize> sector1);

// The one rule of every caller: by `path` when the disk has one that
// libblkid can read (a raw image, a block device, the copy an NBD disk
// makes), else over the first track read through `device`.
DiskContent ProbeByPathOrFirstTrack(const std::string& path, SectorDevice& device,
                                    std::uint8_t sectorsPerTrack,
                                    std::span<const std::uint8_t, kSectorSize> sector1);

// The disk holds a DOS partition table and nothing else on the whole disk,
// or nothing at all.
bool FitForBootManager(const DiskContent& content);

// What the disk holds, in words: "a DOS partition table", "a GPT partition
// table", "an exfat file system on the whole disk", "no partition table and
// no file system". Without a probe, only a GPT that sector 1 shows is
// named; otherwise the words are empty, as nothing is known.
std::string DiskContentText(const DiskContent& content);

// Empty for a disk fit for the boot manager; else why Install writes
// nothing: "This disk holds a GPT partition table. The boot manager needs
// ...".
std::string InstallRefusalText(const DiskContent& content);

}  // namespace torvik
