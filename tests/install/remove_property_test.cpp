// Remove over thousands of seeded random installed tracks.
#include <gtest/gtest.h>

#include <random>

#include "install/track_model.h"
#include "random_track.h"

namespace torvik {
namespace {

TEST(RemoveBootEntryProperty, EntriesNotRemovedStayUnchanged) {
  constexpr int kCases = 10000;
  for (int seed = 0; seed < kCases; ++seed) {
    // The case number is the seed, and n, k and the track are drawn from it in that order, so the
    // seed in a failure message is enough to rebuild the failing case.
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    const int n = std::uniform_int_distribution<int>(1, kBootEntryCount)(random);
    // Staying within 1..n keeps out of the cases in which RemoveBootEntry changes nothing.
    const int k = std::uniform_int_distribution<int>(1, n)(random);
    const TrackModel before = testing::RandomInstalledTrack(random, n);
    TrackModel after = before;
    RemoveBootEntry(after, k, n);
    const std::string broken = testing::RemovalBreaks(before.CurrentMbr, before.Program,
                                                      after.CurrentMbr, after.Program, k, n);
    ASSERT_EQ(broken, "") << "seed " << seed << ": entry " << k << " of " << n;
  }
}

}  // namespace
}  // namespace torvik
