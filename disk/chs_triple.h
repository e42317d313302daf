// Checking a cylinder/head/sector triple typed into the edit dialog against
// the drive geometry read at start-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "disk/bios_disk.h"
#include "disk_format/chs.h"

namespace torvik {

enum class ChsCheckStatus {
  Ok,
  Illegal,  // a text breaks the number syntax
  Range,    // every text is a number, but one lies outside the geometry
};

struct ChsCheck {
  ChsCheckStatus status = ChsCheckStatus::Illegal;
  CylinderHeadSector address{};  // valid when status is Ok
};

// Reads the three texts by the number syntax (any illegal text makes the
// whole triple illegal, before ranges are looked at), then tests the full
// values: 0 <= cylinder <= MaxCylinder, 0 <= head <= MaxHead,
// 1 <= sector <= MaxSector.
ChsCheck CheckChsTriple(const DiskGeometry& geometry, std::string_view cylinder,
                        std::string_view head, std::string_view sector);

}  // namespace torvik
