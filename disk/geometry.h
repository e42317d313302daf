// The geometry drive 0x80 has when a PC BIOS boots a given disk: what
// INT 13h AH=08h returns for it, and the user's own --geometry C/H/S.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/sector_device.h"

namespace torvik {

// A drive as a PC BIOS presents it: what AH=08h reports, and the cylinders,
// heads and sectors its transfers accept. The two differ by one cylinder,
// because AH=08h keeps the last cylinder back while reads still reach it.
struct BiosDriveGeometry {
  DriveParameterRegisters reported;
  DiskGeometry addressable;
};

// What a PC BIOS with an IDE disk (the emulator's guess of a logical geometry
// handed to its firmware through CMOS, no geometry given on its command line)
// reports through AH=08h for an image of `totalSectors` sectors whose first
// sector is `sector1`. See geometry.cpp for the rule and the cases it is
// known to match.
DriveParameterRegisters BiosParametersForImage(std::span<const std::uint8_t, 512> sector1,
                                               std::uint64_t totalSectors);
BiosDriveGeometry BiosGeometryForImage(std::span<const std::uint8_t, 512> sector1,
                                       std::uint64_t totalSectors);

// From the kernel's HDIO_GETGEO of an open block device (heads and sectors;
// cylinders from the device size), capped at 1024 cylinders and reported
// with the last one kept back as a BIOS does; when the ioctl fails or gives
// no usable geometry, the image rule over the device's first sector and size.
DriveParameterRegisters BiosParametersForBlockDevice(int fd);
BiosDriveGeometry BiosGeometryForBlockDevice(int fd);
// The kernel's part of that alone: nothing when the image rule decides.
std::optional<BiosDriveGeometry> KernelGeometryForBlockDevice(int fd);

// A geometry the user gave: reported and addressed exactly as given.
BiosDriveGeometry BiosGeometryForOverride(const DiskGeometry& geometry);

// The values of a geometry the user may give, each with its range.
enum class GeometryValue { Cylinders, Heads, Sectors };
struct GeometryRange {
  unsigned low;
  unsigned high;
};
GeometryRange RangeOf(GeometryValue value);

// "C/H/S" read apart: well formed when it is three decimal numbers (digits
// only: no signs, blanks, hex or extra fields) between two slashes. The
// values of a well-formed text that lie outside their ranges are listed in
// C, H, S order, a number too long to hold among them. `fields` are views
// into the text read, empty unless it is well formed.
struct GeometryText {
  bool wellFormed = false;
  std::array<std::string_view, 3> fields;  // as written, in C, H, S order
  std::vector<GeometryValue> outOfRange;
  std::optional<DiskGeometry> geometry;  // well formed and every value in range
};
GeometryText ReadGeometryText(std::string_view text);

// "C/H/S" in decimal, C 1..1024, H 1..256, S 1..63, nothing else. Result:
// MaxCylinder = C - 1, MaxHead = H - 1, MaxSector = S.
std::optional<DiskGeometry> ParseGeometry(std::string_view text);

}  // namespace torvik
