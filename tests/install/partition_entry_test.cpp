// The fields of a partition entry: CHS bytes unpacked and packed again.

#include "install/partition_entry.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

TEST(PartitionEntry, ReadsAndWritesTheSixteenBytes) {
  // 80 | 01 C1 12 | 06 | FE FF FF | 3F000000 | 00100000: first 786/1/1,
  // last 1023/254/63, first sector 63, 4096 sectors.
  const std::array<std::uint8_t, kPartitionEntrySize> record = {
      0x80, 0x01, 0xC1, 0x12, 0x06, 0xFE, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0x00, 0x10, 0, 0};
  const EntryFields fields = ReadEntry(record);
  EXPECT_EQ(fields.bootFlag, 0x80);
  EXPECT_EQ(fields.type, 0x06);
  EXPECT_EQ(fields.first, (CylinderHeadSector{786, 1, 1}));
  EXPECT_EQ(fields.last, (CylinderHeadSector{1023, 254, 63}));
  EXPECT_EQ(fields.firstSector, 63u);
  EXPECT_EQ(fields.sectorCount, 4096u);

  std::array<std::uint8_t, kPartitionEntrySize> written{};
  WriteEntry(written, fields);
  EXPECT_EQ(written, record);

  // The packed form has ten bits of cylinder.
  EntryFields far = fields;
  far.first.cylinder = 1024 + 5;
  WriteEntry(written, far);
  EXPECT_EQ(ReadEntry(written).first.cylinder, 5u);
}

}  // namespace
}  // namespace torvik
