// The fields of a partition entry: CHS bytes unpacked and packed again.

#include "disk_format/partition_entry.h"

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

TEST(SharedSectors, TheCommonPartOfTwoLinearRanges) {
  const auto span = [](std::uint32_t first, std::uint32_t count) {
    return EntryFields{.firstSector = first, .sectorCount = count};
  };
  struct Case {
    EntryFields a, b;
    std::uint64_t first, end;  // end == first: none shared
  };
  const Case cases[] = {
      {span(100, 100), span(150, 100), 150, 200},
      {span(150, 100), span(100, 100), 150, 200},
      {span(100, 100), span(120, 10), 120, 130},
      {span(100, 100), span(200, 10), 0, 0},  // touching is not sharing
      {span(100, 100), span(150, 0), 0, 0},   // no sectors, none shared
      {span(0xFFFFFFF0, 0x20), span(0xFFFFFFFF, 0x10), 0xFFFFFFFF, 0x10000000Full},
  };
  for (const Case& c : cases) {
    const SectorRange shared = SharedSectors(c.a, c.b);
    const auto trace = ::testing::Message() << c.a.firstSector << "+" << c.a.sectorCount << " and "
                                            << c.b.firstSector << "+" << c.b.sectorCount;
    if (c.first == c.end) {
      EXPECT_TRUE(shared.Empty()) << trace;
    } else {
      EXPECT_FALSE(shared.Empty()) << trace;
      EXPECT_EQ(shared.first, c.first) << trace;
      EXPECT_EQ(shared.end, c.end) << trace;
    }
  }
}

}  // namespace
}  // namespace torvik
