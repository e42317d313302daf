// How drive 0x80 looks to a PC BIOS that boots a raw image as its first IDE
// hard disk, worked out in three steps that mirror the machine:
//
// 1. The emulator picks a physical CHS and a translation for the disk:
//    - it guesses a logical geometry from the partition table: sector 1
//      ends in 55 AA, and the first of the four entries with a non-zero
//      sector count and a non-zero end head gives heads = end head + 1 and
//      sectors = end sector & 63 (an entry with 0 there is skipped),
//      cylinders = total / (heads x sectors), accepted if 1..16383;
//    - no guess: 16 heads, 63 sectors, cylinders = total / 1008 clamped to
//      2..16383; no translation when cylinders <= 1024, else LBA;
//    - a guess with more than 16 heads: that same size-derived 16/63 CHS,
//      LARGE translation if cylinders x heads <= 131072, else LBA;
//    - a guess with at most 16 heads: the guess itself, no translation.
// 2. The firmware turns physical into logical CHS by the translation:
//    none keeps it; LARGE halves cylinders and doubles heads while more than
//    1024 cylinders remain, stopping once heads pass 127; LBA takes 63
//    sectors, heads from total/63/1024 rounded up to 16, 32, 64, 128 or
//    255, cylinders = total/63/heads (1024 x 255 beyond 63 x 255 x 1024
//    sectors). Cylinders are then clipped to 1024.
// 3. AH=08h reports cylinders - 2 (the last cylinder kept back, in 16 bits,
//    so a one-cylinder disk wraps to 1023), heads - 1 and the sectors.
//
// Cases checked against the emulated PC (an image booted with a sector that
// prints CH CL DH after AH=08h), all matched by this rule:
//   no table, 10 MiB (20/16/63, none)                        12 3F 0F
//   no table, 100 sectors (cylinders clamped to 2)           00 3F 0F
//   no table, 1024 x 1008 sectors (none)                     FE FF 0F
//   no table, 1025 x 1008 sectors (LBA, 16 heads, clipped)   FE FF 0F
//   no table, 600 MiB (LBA, 609/32/63)                       5F BF 1F
//   no table, 1 GiB (LBA, 1024/32/63; not LARGE)             FE FF 1F
//   no table, 8.5 GiB (LBA, 1024/255/63)                     FE FF FE
//   16 heads x 63, 100 MiB (none)                            C9 3F 0F
//   4 heads x 17, 2000 sectors (none)                        1B 11 03
//   4 heads x 17, 68 sectors (one cylinder, wraps)           FF D1 03
//   255 heads, 100 MiB (LARGE, unchanged)                    C9 3F 0F
//   64 heads x 32, 1 GiB (LARGE, 520/64/63)                  06 BF 3F
//   255 heads, 2 GiB (LARGE, stops at 520/128/63)            06 BF 7F
//   128 heads, 4 GiB (LBA, 522/255/63)                       08 BF FE
//   255 heads, 8.5 GiB (LBA, 1024/255/63)                    FE FF FE
//   no table, 20159 sectors + 100 bytes (counted as 20160)   12 3F 0F
// A trailing partial sector counts as a whole one, as the emulator rounds
// the image size up to whole sectors.
#include "disk/geometry.h"

#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {

namespace {

enum class Translation { None, Large, Lba };

struct GeometryCounts {
  std::uint32_t cylinders;
  std::uint32_t heads;
  std::uint32_t sectors;
};

// Geometry the emulator would read off the partition table, if any.
std::optional<GeometryCounts> GuessFromPartitionTable(std::span<const std::uint8_t, 512> sector1,
                                                      std::uint64_t totalSectors) {
  if (!HasBootSignature(sector1)) return std::nullopt;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    const EntryFields entry = ReadEntry(PartitionSlot(sector1, slot));
    if (entry.sectorCount == 0 || entry.last.head == 0) continue;
    const std::uint32_t heads = std::uint32_t{entry.last.head} + 1;
    const std::uint32_t sectors = entry.last.sector;
    if (sectors == 0) continue;
    const std::uint64_t cylinders = totalSectors / (heads * sectors);
    if (cylinders < 1 || cylinders > 16383) continue;
    return GeometryCounts{static_cast<std::uint32_t>(cylinders), heads, sectors};
  }
  return std::nullopt;
}

GeometryCounts PhysicalFromSize(std::uint64_t totalSectors) {
  const std::uint64_t cylinders = std::clamp<std::uint64_t>(totalSectors / (16 * 63), 2, 16383);
  return GeometryCounts{static_cast<std::uint32_t>(cylinders), 16, 63};
}

GeometryCounts Translate(GeometryCounts physical, Translation translation,
                         std::uint64_t totalSectors) {
  GeometryCounts logical = physical;
  switch (translation) {
    case Translation::None: break;
    case Translation::Large:
      while (logical.cylinders > 1024) {
        logical.cylinders >>= 1;
        logical.heads <<= 1;
        if (logical.heads > 127) break;
      }
      break;
    case Translation::Lba: {
      logical.sectors = 63;
      if (totalSectors > 63ull * 255 * 1024) {
        logical.heads = 255;
        logical.cylinders = 1024;
        break;
      }
      // The firmware divides in 32 bits; below the limit above nothing is lost.
      const std::uint32_t perHead = static_cast<std::uint32_t>(totalSectors) / 63;
      const std::uint32_t wanted = perHead / 1024;
      logical.heads = wanted > 128  ? 255
                      : wanted > 64 ? 128
                      : wanted > 32 ? 64
                      : wanted > 16 ? 32
                                    : 16;
      logical.cylinders = perHead / logical.heads;
      break;
    }
  }
  logical.cylinders = std::min<std::uint32_t>(logical.cylinders, 1024);
  return logical;
}

// AH=08h over a logical geometry. The subtraction runs in 16 bits as in the
// firmware, so fewer than two cylinders wrap around.
DriveParameterRegisters ReportLogical(const GeometryCounts& logical) {
  const std::uint16_t highest = static_cast<std::uint16_t>(logical.cylinders - 2);
  return DriveParameterRegisters{
      .status = BiosStatus::kSuccess,
      .ch = static_cast<std::uint8_t>(highest & 0xFF),
      .cl = static_cast<std::uint8_t>(((highest >> 2) & 0xC0) | (logical.sectors & 0x3F)),
      .dh = static_cast<std::uint8_t>(logical.heads - 1),
  };
}

BiosDriveGeometry FromLogical(const GeometryCounts& logical) {
  BiosDriveGeometry result;
  result.reported = ReportLogical(logical);
  result.addressable.MaxCylinder =
      static_cast<std::uint16_t>(std::max<std::uint32_t>(logical.cylinders, 1) - 1);
  result.addressable.MaxHead = static_cast<std::uint8_t>(logical.heads - 1);
  result.addressable.MaxSector = static_cast<std::uint8_t>(logical.sectors);
  return result;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A string of digits as a number; false when it is too long to hold.
bool DecimalValue(std::string_view digits, unsigned& value) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc{} && end == digits.data() + digits.size();
}

}  // namespace

BiosDriveGeometry BiosGeometryForImage(std::span<const std::uint8_t, 512> sector1,
                                       std::uint64_t totalSectors) {
  GeometryCounts physical;
  Translation translation;
  if (const std::optional<GeometryCounts> guess = GuessFromPartitionTable(sector1, totalSectors)) {
    if (guess->heads > 16) {
      physical = PhysicalFromSize(totalSectors);
      translation =
          physical.cylinders * physical.heads <= 131072 ? Translation::Large : Translation::Lba;
    } else {
      physical = *guess;
      translation = Translation::None;
    }
  } else {
    physical = PhysicalFromSize(totalSectors);
    translation = physical.cylinders <= 1024 ? Translation::None : Translation::Lba;
  }
  return FromLogical(Translate(physical, translation, totalSectors));
}

DriveParameterRegisters BiosParametersForImage(std::span<const std::uint8_t, 512> sector1,
                                               std::uint64_t totalSectors) {
  return BiosGeometryForImage(sector1, totalSectors).reported;
}

std::optional<BiosDriveGeometry> KernelGeometryForBlockDevice(int fd) {
  std::uint64_t bytes = 0;
  if (ioctl(fd, BLKGETSIZE64, &bytes) != 0) bytes = 0;
  const std::uint64_t totalSectors = bytes / kSectorSize;
  hd_geometry kernel{};
  if (ioctl(fd, HDIO_GETGEO, &kernel) != 0 || kernel.heads == 0 || kernel.sectors == 0 ||
      kernel.sectors > 63) {
    return std::nullopt;
  }
  // The kernel's cylinder field is 16 bits and wraps on large disks, so
  // the count comes from the size.
  const std::uint64_t cylinders = totalSectors / (std::uint64_t{kernel.heads} * kernel.sectors);
  if (cylinders < 1) return std::nullopt;
  return FromLogical(
      GeometryCounts{static_cast<std::uint32_t>(std::min<std::uint64_t>(cylinders, 1024)),
                     kernel.heads, kernel.sectors});
}

BiosDriveGeometry BiosGeometryForBlockDevice(int fd) {
  if (const auto kernel = KernelGeometryForBlockDevice(fd)) return *kernel;
  std::uint64_t bytes = 0;
  if (ioctl(fd, BLKGETSIZE64, &bytes) != 0) bytes = 0;
  std::array<std::uint8_t, 512> sector1{};
  if (pread(fd, sector1.data(), sector1.size(), 0) != static_cast<ssize_t>(sector1.size())) {
    sector1.fill(0);
  }
  return BiosGeometryForImage(sector1, bytes / kSectorSize);
}

DriveParameterRegisters BiosParametersForBlockDevice(int fd) {
  return BiosGeometryForBlockDevice(fd).reported;
}

BiosDriveGeometry BiosGeometryForOverride(const DiskGeometry& geometry) {
  return BiosDriveGeometry{EncodeDriveParameters(geometry), geometry};
}

GeometryRange RangeOf(GeometryValue value) {
  switch (value) {
    case GeometryValue::Cylinders: return {1, 1024};
    case GeometryValue::Heads: return {1, 256};
    case GeometryValue::Sectors: return {1, 63};
  }
  return {0, 0};
}

GeometryText ReadGeometryText(std::string_view text) {
  GeometryText result;
  const std::size_t firstSlash = text.find('/');
  if (firstSlash == std::string_view::npos) return result;
  const std::size_t secondSlash = text.find('/', firstSlash + 1);
  if (secondSlash == std::string_view::npos) return result;
  const std::string_view fields[] = {text.substr(0, firstSlash),
                                     text.substr(firstSlash + 1, secondSlash - firstSlash - 1),
                                     text.substr(secondSlash + 1)};
  for (std::string_view field : fields) {
    if (!AllDigits(field)) return result;
  }
  result.wellFormed = true;
  result.fields = {fields[0], fields[1], fields[2]};
  constexpr GeometryValue kOrder[] = {GeometryValue::Cylinders, GeometryValue::Heads,
                                      GeometryValue::Sectors};
  unsigned values[3] = {};
  for (int i = 0; i < 3; ++i) {
    const GeometryRange range = RangeOf(kOrder[i]);
    if (!DecimalValue(fields[i], values[i]) || values[i] < range.low || values[i] > range.high) {
      result.outOfRange.push_back(kOrder[i]);
    }
  }
  if (result.outOfRange.empty()) {
    result.geometry = DiskGeometry{static_cast<std::uint16_t>(values[0] - 1),
                                   static_cast<std::uint8_t>(values[1] - 1),
                                   static_cast<std::uint8_t>(values[2])};
  }
  return result;
}

std::optional<DiskGeometry> ParseGeometry(std::string_view text) {
  return ReadGeometryText(text).geometry;
}

}  // namespace torvik
