// The menu lines the tool writes, byte for byte.
#include "install/menu_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace torvik {
namespace {

// Fills one buffer twice, first with a short name that needs padding, then with one too long for
// its field.
TEST(MakeEntryLine, FrameBlanksNameAndTerminator) {
  std::array<std::uint8_t, kMenuLineSize> line{};
  MakeEntryLine(line, "New partition");
  std::string expected = "\xBA    New partition";
  // Pads up to the last two bytes, kept for the right frame and the zero, which counts as part of
  // the line.
  expected.append(kMenuLineSize - 2 - expected.size(), ' ');
  expected += '\xBA';
  expected += '\0';
  EXPECT_EQ(std::string(line.begin(), line.end()), expected);

  MakeEntryLine(line, std::string(50, 'x'));
  EXPECT_EQ(std::count(line.begin(), line.end(), 'x'), static_cast<long>(kLineNameSize))
      << "a long name is cut to forty characters";
  EXPECT_EQ(line[kLineBlankAfterName], ' ');
  EXPECT_EQ(line[kLineFrameRight], kFrameVertical);
}

}  // namespace
}  // namespace torvik
