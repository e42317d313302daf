// Slot 2 as the boot menu leaves it: a copy of the entry it booted.
#include "install/last_boot_copy.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace torvik {
namespace {

TEST(LastBootEntry, ComparesEverythingButTheBootFlag) {
  MbrSector mbr{};
  for (int k = 0; k < 3; ++k) {
    BootEntrySlot(mbr, k)[kEntryType] = 0x06;
    BootEntrySlot(mbr, k)[kEntryStartSector] = static_cast<std::uint8_t>(k + 1);
  }
  EXPECT_EQ(LastBootEntry(mbr, 3), std::nullopt) << "an empty last-boot slot names none";
  std::ranges::copy(BootEntrySlot(mbr, 2), PartitionSlot(mbr, kLastBootSlotNumber).begin());
  PartitionSlot(mbr, kLastBootSlotNumber)[kEntryBootFlag] = kActiveFlag;
  EXPECT_EQ(LastBootEntry(mbr, 3), 3);
  EXPECT_EQ(LastBootEntry(mbr, 2), std::nullopt) << "only listed entries count";
  PartitionSlot(mbr, kLastBootSlotNumber)[kEntrySectorCount] = 1;
  EXPECT_EQ(LastBootEntry(mbr, 3), std::nullopt);
}

}  // namespace
}  // namespace torvik
