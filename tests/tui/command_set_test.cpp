/*
 * Checks a set of 16-bit commands, first with small hand-made sets, then by random unions and
 * differences compared with a plain bit set. The edges 0 and 65535 and the full set get particular
 * attention.
 */
#include "tui/command_set.h"

#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <random>
#include <vector>

namespace tui {
namespace {

TEST(CommandSet, SetsEnableAndDisableTogether) {
  CommandSet s{200, 204, 65535};
  // Has with a set asks for every member, not just one of them.
  EXPECT_TRUE(s.Has(CommandSet{200, 65535}));
  s.Disable(CommandSet{204, 65535});
  EXPECT_TRUE(s.Has(200));
  EXPECT_FALSE(s.Has(204));
  EXPECT_FALSE(s.Has(65535));
  s.Enable(CommandSet{0, 7});
  EXPECT_EQ(s, (CommandSet{0, 7, 200}));
}

TEST(CommandSet, AllButAFewIsKeptExactly) {
  CommandSet s = CommandSet::All();
  s.Disable(CommandSet{4, 5, 6, 7, 8});
  EXPECT_FALSE(s.Has(6));
  EXPECT_TRUE(s.Has(0));
  EXPECT_TRUE(s.Has(65535));
  // Command 3 is present but 4 is not, so the pair is not contained.
  EXPECT_FALSE(s.Has(CommandSet{3, 4}));
  EXPECT_TRUE(s.Has(CommandSet{3, 9, 65535}));
  s.Enable(6);
  EXPECT_TRUE(s.Has(6));
  s.Disable(CommandSet::All());
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s, CommandSet{});
}

// Sets built by random steps from groups, the full set and its complements,
// against a bit per command.
TEST(CommandSet, AgreesWithABitPerCommand) {
  using Bits = std::bitset<65536>;
  // A fixed seed, so a failing round can be repeated.
  std::mt19937 random(2026);
  auto group = [&](CommandSet& set, Bits& bits) {
    std::uniform_int_distribution<int> command(0, 65535), small(0, 20), count(0, 4);
    // One group in five starts from the full set and has up to four commands taken out; the others
    // start empty and have up to four put in.
    const bool all = count(random) == 0;
    set = all ? CommandSet::All() : CommandSet{};
    if (all)
      bits.set();
    else
      bits.reset();
    for (int i = count(random); i > 0; --i) {
      // Mostly commands near each other, so sets overlap.
      const auto c = static_cast<Command>(i % 2 == 0 ? 200 + small(random) : command(random));
      if (all)
        set.Disable(c), bits.reset(c);
      else
        set.Enable(c), bits.set(c);
    }
  };
  auto bitsA = std::make_unique<Bits>(), bitsB = std::make_unique<Bits>();
  CommandSet a, b;
  for (int round = 0; round < 400; ++round) {
    group(b, *bitsB);
    // Set `a` is renewed every fifth round, the first included, and in between gathers the results
    // of earlier rounds.
    if (round % 5 == 0) group(a, *bitsA);
    if (round % 2 == 0)
      a.Enable(b), *bitsA |= *bitsB;
    else
      a.Disable(b), *bitsA &= ~*bitsB;
    for (int c = 0; c < 65536; ++c) ASSERT_EQ(a.Has(static_cast<Command>(c)), bitsA->test(c)) << c;
    ASSERT_EQ(a.Empty(), bitsA->none());
    // `b` is contained when the intersection leaves it whole; an empty `b` is therefore contained
    // in any set.
    ASSERT_EQ(a.Has(b), (*bitsA & *bitsB) == *bitsB);
  }
}

}  // namespace
}  // namespace tui
