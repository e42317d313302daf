// The DUMMY slot: which slot, which span, which entries stay unprotected.

#include "install/dummy_entry.h"

#include <gtest/gtest.h>

#include "tests/install/partition_map_fixture.h"

namespace torvik {
namespace {

using testing::Cylinders;
using testing::kTenCylinders;
using testing::SectorWith;

// Feeds small hand-made sectors to PlanDummy and compares the plan it returns, then has ApplyDummy
// write such a plan into a sector. SectorWith builds each sector from boot entries and numbered
// partition slots, and Cylinders supplies entries that fill whole cylinders. A plan is computed
// from the sector as it stands, so the tests plan first, apply next, and plan again over the
// result. The last test uses a larger geometry, where the span ends beyond the highest cylinder an
// address can hold.
TEST(PlanDummy, SlotSpanAndUnprotectedEntries) {
  struct Case {
    const char* name;
    std::vector<EntryFields> boot;
    std::map<int, EntryFields> slots;
    DummyOutcome outcome;
    // Compared for NothingToCover as well, where the plan still names a slot; only NoFreeSlot
    // leaves it unchecked.
    int slot;
    bool updates;
    std::uint32_t firstCylinder, lastCylinder;  // of the span, when placed
    // Boot entry numbers counted from 1, in the order of `boot`.
    std::vector<int> covered, unprotected;
  };
  EntryFields booted = Cylinders(0x07, 4, 5);
  // Differs from `booted` in the boot flag alone. In slot 2 it must not count as an obstacle,
  // although it occupies the same cylinders 4 to 5 as the entry.
  EntryFields copy = booted;
  copy.bootFlag = kActiveFlag;
  // One span must cover its entries without touching a foreign partition. With entries at
  // cylinders 1 and 8 to 9 and an extended partition at 3 to 6, a span of 1 to 9 would overlap it,
  // so only one side can be covered; 8 to 9 has more sectors, and entry 1 is reported as
  // unprotected. Free cylinders between entries do no harm: 1 to 2 and 4 to 5 give 1 to 5.
  const Case cases[] = {
      {"entries side by side",
       {Cylinders(0x06, 1, 2), Cylinders(0x07, 3, 5)},
       {{1, Cylinders(kTypeExtended, 6, 9)}},
       DummyOutcome::Placed,
       3,
       false,
       1,
       5,
       {1, 2},
       {}},
      {"first free slot is 1",
       {Cylinders(0x06, 2, 3)},
       {},
       DummyOutcome::Placed,
       1,
       false,
       2,
       3,
       {1},
       {}},
      {"an existing DUMMY is updated",
       {Cylinders(0x06, 1, 2), Cylinders(0x07, 4, 5)},
       {{4, Cylinders(kTypeDummy, 1, 2)}},
       DummyOutcome::Placed,
       4,
       true,
       1,
       5,
       {1, 2},
       {}},
      {"an extended partition between two entries",
       {Cylinders(0x06, 1, 1), Cylinders(0x07, 8, 9)},
       {{1, Cylinders(kTypeExtended, 3, 6)}},
       DummyOutcome::Placed,
       3,
       false,
       8,
       9,
       {2},
       {1}},
      {"the larger group wins",
       {Cylinders(0x06, 1, 1), Cylinders(0x06, 5, 5), Cylinders(0x06, 6, 7)},
       {{1, Cylinders(kTypeExtended, 3, 3)}},
       DummyOutcome::Placed,
       3,
       false,
       5,
       7,
       {2, 3},
       {1}},
      {"equal groups: the one with more sectors",
       {Cylinders(0x06, 1, 1), Cylinders(0x06, 5, 8)},
       {{1, Cylinders(kTypeExtended, 3, 3)}},
       DummyOutcome::Placed,
       3,
       false,
       5,
       8,
       {2},
       {1}},
      {"an entry inside a partition cannot be covered",
       {Cylinders(0x06, 1, 1), Cylinders(0x06, 4, 4)},
       {{3, Cylinders(0x07, 3, 6)}},
       DummyOutcome::Placed,
       1,
       false,
       1,
       1,
       {1},
       {2}},
      {"the last-boot copy lies inside by design",
       {Cylinders(0x06, 1, 2), booted},
       {{2, copy}},
       DummyOutcome::Placed,
       1,
       false,
       1,
       5,
       {1, 2},
       {}},
      {"another partition in slot 2 is in the way",
       {Cylinders(0x06, 1, 1), Cylinders(0x06, 6, 9)},
       {{2, Cylinders(0x07, 3, 3)}},
       DummyOutcome::Placed,
       1,
       false,
       6,
       9,
       {2},
       {1}},
      {"slots 1, 3 and 4 taken: the free slot 2 is never used",
       {Cylinders(0x06, 1, 1)},
       {{1, Cylinders(0x05, 5, 5)}, {3, Cylinders(0x07, 6, 6)}, {4, Cylinders(0x01, 7, 7)}},
       DummyOutcome::NoFreeSlot,
       0,
       false,
       0,
       0,
       {},
       {}},
      {"no entries", {}, {}, DummyOutcome::NothingToCover, 1, false, 0, 0, {}, {}},
      {"nothing coverable",
       {Cylinders(0x06, 4, 4)},
       {{3, Cylinders(0x07, 3, 6)}},
       DummyOutcome::NothingToCover,
       1,
       false,
       0,
       0,
       {},
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MbrSector mbr = SectorWith(c.boot, c.slots);
    const DummyPlan plan = PlanDummy(mbr, static_cast<int>(c.boot.size()), kTenCylinders);
    EXPECT_EQ(plan.outcome, c.outcome);
    // Compared before the early exits, so without a free slot the list must be empty even though
    // an entry exists.
    EXPECT_EQ(plan.unprotected, c.unprotected);
    if (c.outcome == DummyOutcome::NoFreeSlot) continue;
    EXPECT_EQ(plan.slot, c.slot);
    EXPECT_EQ(plan.updatesExisting, c.updates);
    EXPECT_EQ(plan.covered, c.covered);
    if (c.outcome != DummyOutcome::Placed) continue;
    // The span from the first sector of the first covered entry to the last
    // of the last; these entries are whole cylinders, so is the span.
    const EntryFields span = Cylinders(kTypeDummy, c.firstCylinder, c.lastCylinder);
    EXPECT_EQ(plan.fields.type, kTypeDummy);
    EXPECT_EQ(plan.fields.bootFlag, 0);
    EXPECT_EQ(plan.fields.firstSector, span.firstSector);
    EXPECT_EQ(plan.fields.sectorCount, span.sectorCount);
    EXPECT_EQ(plan.fields.first, span.first);
    EXPECT_EQ(plan.fields.last, span.last);
  }
}

TEST(ApplyDummy, WritesThePlannedSlotOnly) {
  const MbrSector before =
      SectorWith({Cylinders(0x06, 1, 2)}, {{1, Cylinders(kTypeExtended, 5, 9)}});
  MbrSector mbr = before;
  const DummyPlan plan = PlanDummy(mbr, 1, kTenCylinders);
  ASSERT_EQ(plan.outcome, DummyOutcome::Placed);
  ApplyDummy(mbr, plan);
  MbrSector expected = before;
  // Slot 1 is taken and slot 2 is never used, which leaves 3. Comparing whole sectors afterwards
  // exposes a stray write anywhere else.
  WriteEntry(PartitionSlot(expected, 3), plan.fields);
  EXPECT_EQ(mbr, expected);
  EXPECT_EQ(PartitionSlot(mbr, 3)[kEntryType], kTypeDummy);

  // Run again over its own result: the same slot, the same bytes.
  const DummyPlan again = PlanDummy(mbr, 1, kTenCylinders);
  // Slot 3 now holds the DUMMY type, so the plan has to find it there instead of taking free slot
  // 4.
  EXPECT_TRUE(again.updatesExisting);
  ApplyDummy(mbr, again);
  EXPECT_EQ(mbr, expected);
}

TEST(PlanDummy, SpanBeyondCylinder1023HoldsTheCappedAddress) {
  // Heads count from 0 and sectors from 1, so a cylinder has 16 * 63 = 1008 sectors.
  constexpr DiskGeometry big{.MaxCylinder = 1023, .MaxHead = 15, .MaxSector = 63};
  EntryFields far;
  far.type = 0x06;
  far.firstSector = 1000 * 16 * 63;
  // The last sector is 1008000 + 100800 - 1 = 1108799, in cylinder 1099.
  far.sectorCount = 100 * 16 * 63;
  const DummyPlan plan = PlanDummy(SectorWith({far}, {}), 1, big);
  ASSERT_EQ(plan.outcome, DummyOutcome::Placed);
  EXPECT_EQ(plan.fields.first, (CylinderHeadSector{1000, 0, 1}));
  EXPECT_EQ(plan.fields.last, (CylinderHeadSector{1023, 15, 63}));
  // Only the address is capped; the count keeps all 100800 sectors.
  EXPECT_EQ(plan.fields.sectorCount, far.sectorCount);
}

}  // namespace
}  // namespace torvik
