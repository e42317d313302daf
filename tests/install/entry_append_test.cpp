// Appending an entry: the record, its menu line, the bottom frame and the
// end marks behind it, and nothing else.

#include "install/entry_append.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "disk_format/bytes.h"
#include "install/menu_lines.h"
#include "tests/install/partition_map_fixture.h"

namespace torvik {
namespace {

using testing::Cylinders;

// A program buffer in which every byte tells where it lies, so that a
// misplaced write shows; the menu lines 1..n are entry lines.
TrackModel TrackOf(int n) {
  TrackModel model;
  for (std::size_t i = 0; i < model.Program.size(); ++i) {
    model.Program[i] = static_cast<std::uint8_t>(i * 13 + 1);
  }
  for (std::size_t i = 0; i < model.CurrentMbr.size(); ++i) {
    model.CurrentMbr[i] = static_cast<std::uint8_t>(i * 5 + 3);
  }
  for (int k = 1; k <= n; ++k) MakeEntryLine(MenuLine(model.Program, k), "Old");
  return model;
}

TEST(AppendBootEntry, EntryLineFrameAndEndMarksMoveBehindIt) {
  for (int n : {0, 1, 3, 11, 12}) {
    SCOPED_TRACE(::testing::Message() << n << " entries before");
    TrackModel model = TrackOf(n);
    const TrackModel before = model;
    const EntryFields fields = Cylinders(0x06, 2, 5);
    ASSERT_TRUE(AppendBootEntry(model, n, fields, "New partition"));

    EXPECT_EQ(ReadEntry(BootEntrySlot(model.CurrentMbr, n)), fields);
    std::array<std::uint8_t, kMenuLineSize> entryLine{};
    MakeEntryLine(entryLine, "New partition");
    EXPECT_TRUE(std::ranges::equal(MenuLine(model.Program, n + 1), entryLine));
    const auto frame = MenuLine(model.Program, n + 2);
    EXPECT_EQ(frame[kLineFrameLeft], kFrameBottomLeft);
    EXPECT_EQ(frame[kLineNameOffset], kFrameHorizontal);
    EXPECT_EQ(frame[kLineFrameRight], kFrameBottomRight);
    EXPECT_EQ(frame[kLineTerminator], 0);
    EXPECT_EQ(MenuLine(model.Program, kMenuClosingLine)[kLineFrameLeft], 0);

    // Everything else stays: the other slots, the partition table, the
    // lines before, and the lines after the end mark but for byte 0 of 15.
    MbrSector expectedMbr = before.CurrentMbr;
    WriteEntry(BootEntrySlot(expectedMbr, n), fields);
    EXPECT_EQ(model.CurrentMbr, expectedMbr);
    ProgramSectors expectedProgram = before.Program;
    std::ranges::copy(MenuLine(model.Program, n + 1), MenuLine(expectedProgram, n + 1).begin());
    std::ranges::copy(frame, MenuLine(expectedProgram, n + 2).begin());
    if (n + 3 < kMenuLineCount) MenuLine(expectedProgram, n + 3)[kLineFrameLeft] = 0;
    MenuLine(expectedProgram, kMenuClosingLine)[kLineFrameLeft] = 0;
    EXPECT_EQ(model.Program, expectedProgram);
  }
}

TEST(AppendBootEntry, AFullTableTakesNothing) {
  for (int n : {-1, 13, 14}) {
    TrackModel model = TrackOf(0);
    const TrackModel before = model;
    EXPECT_FALSE(AppendBootEntry(model, n, Cylinders(0x06, 1, 1), "x")) << n;
    EXPECT_EQ(model.CurrentMbr, before.CurrentMbr);
    EXPECT_EQ(model.Program, before.Program);
  }
}

TEST(AppendOverwritesDiskSignature, OnlyTheThirteenthEntryOverANonZeroSignature) {
  struct Case {
    int n;
    std::uint32_t signature;
    bool warns;
  };
  for (const Case c : {Case{12, 0x12345678, true}, Case{12, 0x01000000, true}, Case{12, 0, false},
                       Case{11, 0x12345678, false}, Case{0, 0x12345678, false}}) {
    MbrSector mbr{};
    Store32(mbr, kDiskSignatureOffset, c.signature);
    EXPECT_EQ(AppendOverwritesDiskSignature(mbr, c.n), c.warns) << c.n << " " << c.signature;
  }
  // The signature lies in the thirteenth slot: appending it there replaces it.
  TrackModel model;
  Store32(model.CurrentMbr, kDiskSignatureOffset, 0xDEADBEEF);
  AppendBootEntry(model, 12, Cylinders(0x06, 1, 1), "x");
  EXPECT_NE(Load32(model.CurrentMbr, kDiskSignatureOffset), 0xDEADBEEFu);
}

}  // namespace
}  // namespace torvik
