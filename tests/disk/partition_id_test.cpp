/*
 * Checks the reading of a partition type typed as hex digits closed by the letter h, and the text
 * an input field is filled with beforehand. ParsePartitionId answers with a status and a type, and
 * the type counts only when the status is Ok. PartitionIdPrefill writes the form that the parser
 * accepts.
 */
#include "disk/partition_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace torvik {
namespace {

TEST(ParsePartitionId, TheFirstLetterHEndsHexDigits) {
  struct Case {
    std::string_view text;
    PartitionIdStatus status;
    std::uint8_t type;
  };
  // The letter is looked for first, so "xy" is NoLetter although its digits are bad too. Then the
  // text before it must be one or more hex digits, and last the value must fit a byte: "100h" is
  // 256, hence Range.
  const Case cases[] = {
      {"05h", PartitionIdStatus::Ok, 0x05},   {"0Ah", PartitionIdStatus::Ok, 0x0A},
      {"0aH", PartitionIdStatus::Ok, 0x0A},   {"FFh", PartitionIdStatus::Ok, 0xFF},
      {"00h", PartitionIdStatus::Ok, 0x00},   {"5h", PartitionIdStatus::Ok, 0x05},
      {"83hx", PartitionIdStatus::Ok, 0x83},  // nothing after the letter counts
      {"1hH", PartitionIdStatus::Ok, 0x01},   {"1Hh", PartitionIdStatus::Ok, 0x01},
      {"100h", PartitionIdStatus::Range, 0},  {"FFFh", PartitionIdStatus::Range, 0},
      {"xyh", PartitionIdStatus::Illegal, 0}, {"h", PartitionIdStatus::Illegal, 0},
      {"H", PartitionIdStatus::Illegal, 0},   {" 5h", PartitionIdStatus::Illegal, 0},
      {"-5h", PartitionIdStatus::Illegal, 0}, {"$5h", PartitionIdStatus::Illegal, 0},
      {"5 h", PartitionIdStatus::Illegal, 0}, {"05", PartitionIdStatus::NoLetter, 0},
      {"", PartitionIdStatus::NoLetter, 0},   {"xy", PartitionIdStatus::NoLetter, 0},
  };
  for (const Case& c : cases) {
    const PartitionId id = ParsePartitionId(c.text);
    EXPECT_EQ(id.status, c.status) << "'" << c.text << "'";
    if (c.status == PartitionIdStatus::Ok) {
      EXPECT_EQ(id.type, c.type) << "'" << c.text << "'";
    }
  }
}

TEST(PartitionIdPrefill, TwoHexDigitsAndH) {
  EXPECT_EQ(PartitionIdPrefill(0x05), "05h");
  EXPECT_EQ(PartitionIdPrefill(0x00), "00h");
  EXPECT_EQ(PartitionIdPrefill(0xDB), "DBh");
}

}  // namespace
}  // namespace torvik
