/*
 * Checks the cylinder, head and sector texts a user enters against the limits of one drive, here 0
 * to 613, 0 to 15 and 1 to 63, both ends included. Each case feeds three strings to CheckChsTriple
 * and compares the status, where unreadable text outranks a number out of range. The address is
 * compared once, for an accepted triple.
 */
#include "disk/chs_triple.h"

#include <gtest/gtest.h>

#include <string_view>

namespace torvik {
namespace {

TEST(CheckChsTriple, RangeEdgesOfA613By15By63Drive) {
  const DiskGeometry geometry{.MaxCylinder = 613, .MaxHead = 15, .MaxSector = 63};
  struct Case {
    std::string_view cylinder, head, sector;
    ChsCheckStatus status;
  };
  // The comparison has to happen before narrowing: head 256 cut to a byte would be 0 and pass. A
  // leading blank is accepted, a trailing one makes the field illegal.
  const Case cases[] = {
      {"613", "15", "63", ChsCheckStatus::Ok},
      {"0", "0", "1", ChsCheckStatus::Ok},
      {"614", "15", "63", ChsCheckStatus::Range},
      {"613", "16", "63", ChsCheckStatus::Range},
      {"613", "15", "64", ChsCheckStatus::Range},
      {"0", "0", "0", ChsCheckStatus::Range},
      {"-1", "0", "1", ChsCheckStatus::Range},
      {"0", "-1", "1", ChsCheckStatus::Range},
      {"0", "300", "1", ChsCheckStatus::Range},
      {"65536", "0", "1", ChsCheckStatus::Range},
      {"99999", "0", "1", ChsCheckStatus::Range},
      // 65536 must not wrap to cylinder 0, nor 256 + 1 to sector 1.
      {"$10000", "0", "1", ChsCheckStatus::Range},
      {"0", "0", "257", ChsCheckStatus::Range},
      {"0", "256", "1", ChsCheckStatus::Range},
      {"0", "0", "$3F", ChsCheckStatus::Ok},
      {" 1", " 2", " 3", ChsCheckStatus::Ok},
      // Illegal wins over a range error in another field.
      {"614", "1a", "1", ChsCheckStatus::Illegal},
      {"", "0", "1", ChsCheckStatus::Illegal},
      {"0", "0 ", "1", ChsCheckStatus::Illegal},
      {"0", "0", "$", ChsCheckStatus::Illegal},
  };
  for (const Case& c : cases) {
    const ChsCheck check = CheckChsTriple(geometry, c.cylinder, c.head, c.sector);
    EXPECT_EQ(check.status, c.status) << c.cylinder << "/" << c.head << "/" << c.sector;
  }
  // The hexadecimal $3F has to come back as sector 63.
  const ChsCheck top = CheckChsTriple(geometry, "613", "15", "$3F");
  EXPECT_EQ(top.address, (CylinderHeadSector{613, 15, 63}));
}

}  // namespace
}  // namespace torvik
