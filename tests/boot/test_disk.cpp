/*
 * Turns a TestDisk description into sector 1, the menu program and complete disk images for the
 * boot tests. InstalledTrack does the shared work with the installer's own functions and starts
 * afresh on each call, so the sectors a test computes match those on its image. ImagePieces adds a
 * probe sector at each partition's start, and that one list feeds both the in-memory image and the
 * sparse file.
 */
#include "tests/boot/test_disk.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "boot/boot_images.h"
#include "boot/partition_probe.h"
#include "disk_format/chs.h"
#include "install/entry_append.h"
#include "install/menu_lines.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik::test {

// Heads count from 0 and sectors from 1, so a geometry of 255 heads and 63 sectors gives the
// maxima 254 and 63.
PartitionRecord RecordFor(const TestPartition& p, const TestGeometry& g, std::uint8_t bootFlag) {
  // Only heads and sectors matter: a sector beyond cylinder 1023 gets 1023,
  // the last head and the last sector, as partitioning tools write it.
  const DiskGeometry geometry{.MaxCylinder = kMaxChsCylinder,
                              .MaxHead = static_cast<std::uint8_t>(g.heads - 1),
                              .MaxSector = static_cast<std::uint8_t>(g.sectorsPerTrack)};
  // The last sector is inclusive: 1000 sectors from 63 end at 1062. sectorCount must be at least
  // 1.
  const std::uint32_t last = p.firstSector + p.sectorCount - 1;
  const EntryFields fields{.bootFlag = bootFlag,
                           .type = p.type,
                           .first = EntryChsOfLinear(geometry, p.firstSector),
                           .last = EntryChsOfLinear(geometry, last),
                           .firstSector = p.firstSector,
                           .sectorCount = p.sectorCount};
  PartitionRecord r{};
  WriteEntry(r, fields);
  return r;
}

namespace {

struct Track {
  MbrSector mbr{};
  ProgramSectors program{};
};

// As the tool builds it: an installation that takes no partition, then each
// entry added from an empty partition slot and named.
Track InstalledTrack(const TestDisk& disk) {
  // The caller must supply at least one entry and no more than the boot entries there is room for.
  assert(!disk.entries.empty() && disk.entries.size() <= kBootEntryCount);
  Track track;
  const MbrSector before{};
  // An all-zero old sector stands for a blank disk. Sector 1 comes first because the menu program
  // is built from it.
  BuildNewMbr(MbrLoader, before, {}, track.mbr);
  torvik::BuildMenuProgram(BootMenuProgram, track.mbr, track.program);
  constexpr int kFreeSlot = 3;
  for (std::size_t k = 0; k < disk.entries.size(); ++k) {
    const auto record = RecordFor(disk.entries[k], disk.geometry);
    // One slot serves every entry in turn: the record is put there, then the append is told that
    // slot's number.
    std::ranges::copy(record, PartitionSlot(track.mbr, kFreeSlot).begin());
    const int added = static_cast<int>(k);
    AppendBootEntries(track.mbr, track.program, added, std::span(&kFreeSlot, 1));
    MakeEntryLine(MenuLine(track.program, added + 1), disk.entries[k].name);
  }
  // Slot 2 is free after an installation, or holds the last choice.
  if (disk.lastBootEntry) {
    // at() throws if the last choice names no entry of this disk.
    const auto record = RecordFor(disk.entries.at(static_cast<std::size_t>(*disk.lastBootEntry)),
                                  disk.geometry, kActiveFlag);
    std::ranges::copy(record, PartitionSlot(track.mbr, kLastBootSlotNumber).begin());
  }
  // Cleared only at the end, so sector 1 is built the same way with or without the menu.
  if (!disk.menuInstalled) track.program.fill(0);
  return track;
}

}  // namespace

std::array<std::uint8_t, 512> BuildMbr(const TestDisk& disk) { return InstalledTrack(disk).mbr; }

// Formats a name with the function that fills the real menu, then cuts the line before its
// terminator.
std::string EntryLine(const std::string& name) {
  std::array<std::uint8_t, kMenuLineSize> line{};
  MakeEntryLine(line, name);
  return std::string(line.begin(), line.begin() + kLineTerminator);
}

std::array<std::uint8_t, 1536> BuildMenuProgram(const TestDisk& disk) {
  return InstalledTrack(disk).program;
}

namespace {

// The offset counts bytes and needs 64 bits: sector 30,000,000 starts at byte 15,360,000,000.
struct ImagePiece {
  std::uint64_t offset;
  std::vector<std::uint8_t> bytes;
};

// Every byte of the image that is not zero: sector 1, the menu program and
// the probe at each partition's start.
std::vector<ImagePiece> ImagePieces(const TestDisk& disk) {
  const Track track = InstalledTrack(disk);
  std::vector<ImagePiece> pieces = {{0, {track.mbr.begin(), track.mbr.end()}},
                                    {kSectorSize, {track.program.begin(), track.program.end()}}};
  const std::uint64_t size = std::uint64_t{disk.totalSectors} * kSectorSize;
  for (const auto& p : disk.entries) {
    auto probe = PartitionProbeSector;
    // A name longer than the field is cut to fit; a shorter one leaves the rest of the field as
    // the probe template has it.
    std::copy_n(p.name.begin(), std::min(p.name.size(), kPartitionProbeNameLength),
                probe.begin() + kPartitionProbeNameOffset);
    // Zeroing both signature bytes makes a boot sector that lacks 55 AA.
    if (!p.signature) probe[kSignatureOffset] = probe[kSignatureOffset + 1] = 0;
    const std::uint64_t at = std::uint64_t{p.firstSector} * kSectorSize;
    // Tests the probe sector, not the partition's full length. It keeps BuildDiskImage from
    // copying a probe past the end of its vector; a probe in the very last sector still fits.
    if (at + kSectorSize > size) throw std::runtime_error("partition outside the image");
    pieces.push_back({at, {probe.begin(), probe.end()}});
  }
  return pieces;
}

}  // namespace

// Holds the whole disk in memory, so it suits small disks; large ones go through
// WriteSparseDiskImage.
std::vector<std::uint8_t> BuildDiskImage(const TestDisk& disk) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(disk.totalSectors) * kSectorSize, 0);
  for (const auto& piece : ImagePieces(disk)) {
    std::copy(piece.bytes.begin(), piece.bytes.end(),
              image.begin() + static_cast<std::ptrdiff_t>(piece.offset));
  }
  return image;
}

void WriteSparseDiskImage(const TestDisk& disk, const std::string& path) {
  {
    // The inner block closes the stream, and so flushes it, before the file is resized.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& piece : ImagePieces(disk)) {
      out.seekp(static_cast<std::streamoff>(piece.offset));
      out.write(reinterpret_cast<const char*>(piece.bytes.data()),
                static_cast<std::streamsize>(piece.bytes.size()));
    }
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  // Extends the file to the full disk size; the added part reads as zeros, as do the gaps skipped
  // by seekp.
  std::filesystem::resize_file(path, std::uint64_t{disk.totalSectors} * kSectorSize);
}

TestDisk DiskWithEntries(int n) {
  TestDisk disk;
  disk.totalSectors = 16 * 63 * 16;
  for (int k = 0; k < n; ++k) {
    // Starts are 1008 sectors (16 * 63) apart and each partition takes 1000, so none overlap. With
    // 13 entries the last runs from 12159 to 13158, inside the disk's 16128 sectors.
    disk.entries.push_back({" SYSTEM " + std::to_string(k + 1),
                            static_cast<std::uint32_t>(63 + k * 1008), 1000, 0x06});
  }
  return disk;
}

}  // namespace torvik::test
