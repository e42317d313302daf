#include "tui/command_set.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

TEST(CommandSet, SetsEnableAndDisableTogether) {
  CommandSet s{200, 204, 65535};
  EXPECT_TRUE(s.Has(CommandSet{200, 65535}));
  s.Disable(CommandSet{204, 65535});
  EXPECT_TRUE(s.Has(200));
  EXPECT_FALSE(s.Has(204));
  EXPECT_FALSE(s.Has(65535));
  s.Enable(CommandSet{0, 7});
  EXPECT_EQ(s, (CommandSet{0, 7, 200}));
}

}  // namespace
}  // namespace tui
