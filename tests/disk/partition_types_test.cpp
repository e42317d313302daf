/*
 * Checks the tables that turn a partition type byte into text and into a position in a selection
 * list, and back. The list has one position for each of thirteen types and a last one for the
 * rest, so going from type to index loses the type there. OtherTypeItemText makes up for that by
 * showing the real type in the last item.
 */
#include "disk/partition_types.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

TEST(PartitionTypeName, NamesEveryKnownTypeWithALeadingBlank) {
  struct Case {
    std::uint8_t type;
    std::string_view name;
  };
  // Having a name and having a list position are separate things: 0x05 and 0x0A are named here but
  // have no position of their own in the list, and 0x83 has neither.
  const Case cases[] = {
      {0x00, " unused"},     {0x01, " FAT 12"},   {0x02, " XENIX"},
      {0x04, " FAT 16"},     {0x05, " EXTENDED"}, {0x06, " BIGDOS"},
      {0x07, " HPFS/NTFS"},  {0x08, " Split"},    {0x0A, " OS/2 BOOT-MANAGER"},
      {0x16, " ?????"},      {0x63, " UNIXWARE"}, {0x64, " NETWARE286"},
      {0x65, " NETWARE386"}, {0x75, " PCIX"},     {0x82, " SOLARIS"},
      {0xDB, " CP/M"},       {0xFF, " DUMMY"},    {0x83, " UNKNOWN"},
      {0x0C, " UNKNOWN"},    {0x03, " UNKNOWN"},  {0xFE, " UNKNOWN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PartitionTypeName(c.type), c.name) << HexByte(c.type);
  }
}

TEST(PartitionTypeList, HoldsTheFourteenChoicesInOrder) {
  const std::string_view expected[] = {
      "01 - FAT 12", "02 - XENIX",   "04 - FAT 16",   "06 - Big DOS",    "07 - HPFS/NTFS",
      "08 - Split",  "16 - ???",     "63 - Unixware", "64 - Netware286", "65 - Netware386",
      "75 - PCIX",   "82 - Solaris", "DB - CP/M",     "FF - other"};
  const auto& list = PartitionTypeList();
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], expected[i]) << i;
}

TEST(TypeToIndex, FindsThePositionOrTheLastOne) {
  struct Case {
    std::uint8_t type;
    std::uint8_t index;
  };
  // Positions count from 0, so 0x82 in the twelfth item gives 11. A type without an item gives 13,
  // the position of "FF - other".
  const Case cases[] = {{0x01, 0},  {0x04, 2},  {0x06, 3},  {0x16, 6},  {0xDB, 12}, {0x82, 11},
                        {0x00, 13}, {0x05, 13}, {0x0A, 13}, {0x83, 13}, {0xFF, 13}};
  for (const Case& c : cases) EXPECT_EQ(TypeToIndex(c.type), c.index) << HexByte(c.type);
}

// The last position is left out of the loop because it has no inverse: 0x05 goes to 13, and 13
// comes back as 0xFF.
TEST(IndexToType, IsTheInverseOverTheNamedPositions) {
  for (std::uint8_t index = 0; index < 13; ++index) {
    const std::uint8_t type = IndexToType(index);
    EXPECT_EQ(TypeToIndex(type), index);
    // The item text begins with the type's own two digits.
    EXPECT_EQ(PartitionTypeList()[index].substr(0, 2), HexByte(type)) << int{index};
  }
  EXPECT_EQ(IndexToType(13), 0xFF);
}

TEST(OtherTypeItemText, ShowsTheTypeOnlyWhenItHasNoPositionOfItsOwn) {
  struct Case {
    std::uint8_t type;
    const char* text;
  };
  // 0x06 has its own item, so the last one keeps its plain "FF - other"; 0x05 has none, so the
  // last one reads "05 - other".
  const Case cases[] = {{0x05, "05 - other"}, {0x00, "00 - other"}, {0x83, "83 - other"},
                        {0xFF, "FF - other"}, {0x06, "FF - other"}, {0xDB, "FF - other"}};
  for (const Case& c : cases) EXPECT_EQ(OtherTypeItemText(c.type), c.text) << HexByte(c.type);
}

TEST(HexByte, WritesTwoUpperCaseDigits) {
  struct Case {
    std::uint8_t value;
    const char* text;
  };
  // 0x0A shows that the leading zero is kept.
  const Case cases[] = {{0x00, "00"}, {0x0A, "0A"}, {0xDB, "DB"}, {0xFF, "FF"}, {0x7F, "7F"}};
  for (const Case& c : cases) EXPECT_EQ(HexByte(c.value), c.text) << int{c.value};
}

}  // namespace
}  // namespace torvik
