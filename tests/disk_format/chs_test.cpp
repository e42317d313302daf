// CHS addresses of linear sectors: the inverse of LinearSector, and the
// capped form partition entries hold beyond cylinder 1023.

#include "disk_format/chs.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

// Goes from a linear sector to an address and back. Head and sector are also held to their ranges,
// since a wrong split such as sector 0 of the next head could still add up to the same number.
TEST(ChsOfLinear, InvertsLinearSector) {
  // {3, 0, 1} is the smallest track possible, one head with one sector, where each sector is a
  // cylinder of its own.
  const DiskGeometry geometries[] = {{613, 15, 63}, {1023, 254, 63}, {1, 1, 17}, {3, 0, 1}};
  for (const DiskGeometry& g : geometries) {
    SCOPED_TRACE(::testing::Message()
                 << g.MaxCylinder << "/" << int(g.MaxHead) << "/" << int(g.MaxSector));
    const std::uint32_t perCylinder = SectorsPerCylinder(g);
    // Both sides of a cylinder boundary, a head change and the last sector. With {1, 1, 17} the
    // fifth value is 2 * 34 + 17 = 85, beyond the 68 sectors of the geometry: it becomes 2/1/1, so
    // the cylinder is not held to MaxCylinder.
    for (std::uint32_t linear :
         {0u, 1u, perCylinder - 1, perCylinder, perCylinder * 2 + g.MaxSector,
          static_cast<std::uint32_t>(GeometrySectors(g) - 1)}) {
      const CylinderHeadSector a = ChsOfLinear(g, linear);
      EXPECT_LE(a.head, g.MaxHead);
      EXPECT_GE(a.sector, 1);
      EXPECT_LE(a.sector, g.MaxSector);
      EXPECT_EQ(LinearSector(g, static_cast<std::uint16_t>(a.cylinder), a.head, a.sector), linear)
          << linear;
    }
  }
}

TEST(EntryChsOfLinear, BeyondCylinder1023TheLastAddressOfCylinder1023) {
  constexpr DiskGeometry g{.MaxCylinder = 1023, .MaxHead = 254, .MaxSector = 63};
  const std::uint64_t perCylinder = SectorsPerCylinder(g);
  struct Case {
    std::uint64_t linear;
    CylinderHeadSector expected;
  };
  // A cylinder has 255 * 63 = 16065 sectors. Sector 1024 * 16065 - 1 is the last that ten cylinder
  // bits can name; from the next one on, the answer stays 1023/254/63.
  const Case cases[] = {
      {1023 * perCylinder, {1023, 0, 1}},
      {1024 * perCylinder - 1, {1023, 254, 63}},
      {1024 * perCylinder, {1023, 254, 63}},
      {5000 * perCylinder + 70, {1023, 254, 63}},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryChsOfLinear(g, c.linear), c.expected) << c.linear;
  EXPECT_EQ(ChsOfLinear(g, 1024 * perCylinder).cylinder, 1024u) << "the plain form is not capped";
  // An empty geometry gives 0 sectors per cylinder, so code that divides by this number has to
  // check it first.
  EXPECT_EQ(SectorsPerCylinder(DiskGeometry{}), 0u);
}

TEST(ChsNamesLinear, TheArithmeticOfLinearSectorAsItStands) {
  constexpr DiskGeometry g{.MaxCylinder = 613, .MaxHead = 15, .MaxSector = 63};
  struct Case {
    CylinderHeadSector address;
    std::uint32_t linear;
    bool names;
  };
  // The sum is (cylinder * 16 + head) * 63 + sector - 1, without a look at the limits of the
  // geometry: 1/0/0 gives 1008 - 1 = 1007, and cylinder 1023 counts although MaxCylinder is 613.
  const Case cases[] = {
      {{0, 0, 1}, 0, true},
      {{1, 0, 1}, 16 * 63, true},
      {{1, 0, 1}, 16 * 63 + 1, false},
      {{2, 15, 63}, 3 * 16 * 63 - 1, true},
      // Outside the geometry the count goes on as it stands: sector 0 is the
      // sector before, head 16 the next cylinder's head 0.
      {{1, 0, 0}, 16 * 63 - 1, true},
      {{0, 16, 1}, 16 * 63, true},
      {{1023, 15, 63}, 1024 * 16 * 63 - 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChsNamesLinear(g, c.address, c.linear), c.names)
        << c.address.cylinder << "/" << int{c.address.head} << "/" << int{c.address.sector}
        << " and " << c.linear;
  }
}

}  // namespace
}  // namespace torvik
