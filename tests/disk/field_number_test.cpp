/*
 * Checks the parser for numbers typed into a field. Legal text is optional blanks, at most one
 * sign, then decimal digits or a $ with hex digits, and it must be used up completely. Numbers too
 * large for 64 bits stay legal and stop at the limit.
 */
#include "disk/field_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace torvik {
namespace {

TEST(ParseFieldNumber, ReadsTheWholeTextOrRefusesIt) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string_view text;
    bool legal;
    std::int64_t value;
  };
  // The limit is symmetric: a large negative number gives -kMax, not the lowest int64 value. The
  // row with an embedded NUL states its length, because a plain literal would end at the NUL and
  // be read as a legal "5".
  const Case cases[] = {
      {"0", true, 0},
      {"63", true, 63},
      {"007", true, 7},
      {"$3F", true, 63},
      {"$3f", true, 63},
      {"$ff", true, 255},
      {"$0", true, 0},
      {" 5", true, 5},
      {"   613", true, 613},
      {"+5", true, 5},
      {"-1", true, -1},
      {"-0", true, 0},
      {"-$10", true, -16},
      {" +$A", true, 10},
      {"65535", true, 65535},
      {"65536", true, 65536},
      {"99999", true, 99999},
      {"$FFFFF", true, 0xFFFFF},
      {"9223372036854775807", true, kMax},
      {"9223372036854775808", true, kMax},
      {"99999999999999999999999", true, kMax},
      {"-99999999999999999999999", true, -kMax},
      {"$FFFFFFFFFFFFFFFFFF", true, kMax},
      {"", false, 0},
      {" ", false, 0},
      {"5 ", false, 0},
      {"1a", false, 0},
      {"a1", false, 0},
      {"$", false, 0},
      {"$ 3", false, 0},
      {"$G", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {" -", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
      {"$-1", false, 0},
      {"- 1", false, 0},
      {"1 2", false, 0},
      {"1.0", false, 0},
      {"0x10", false, 0},
      {"\t5", false, 0},
      {std::string_view("5\0", 2), false, 0},
      {"1e3", false, 0},
      {"$$1", false, 0},
      {"1$", false, 0},
      {"\x84", false, 0},
  };
  for (const Case& c : cases) {
    const FieldNumber n = ParseFieldNumber(c.text);
    EXPECT_EQ(n.legal, c.legal) << "'" << c.text << "'";
    // The zero in refused rows is only a filler, so the value is compared for legal text alone.
    if (c.legal) {
      EXPECT_EQ(n.value, c.value) << "'" << c.text << "'";
    }
  }
}

}  // namespace
}  // namespace torvik
