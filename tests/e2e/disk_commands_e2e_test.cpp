// Add, Dummy and Overview in the real binary: keys in tmux, then the
// image's bytes after Save compared with what they must be.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/doubles/memory_device.h"
#include "install/disk_map.h"
#include "install/dummy_entry.h"
#include "install/entry_append.h"
#include "tests/placed_track.h"
#include "tests/image_track.h"
#include "tests/temp_folder.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/e2e/track_change.h"

namespace torvik::e2e {
namespace {

using testing::PlacedEntry;

const std::string kBinary = TORVIK_BINARY;

// 10 cylinders of 16 heads and 63 sectors (about 5 MiB), given on the
// command line so that the tool works with exactly this geometry.
constexpr DiskGeometry kGeometry{.MaxCylinder = 9, .MaxHead = 15, .MaxSector = 63};
// The argument gives counts while kGeometry holds the highest values: cylinders and heads start at
// 0, so 10 and 16 become 9 and 15, but sectors start at 1 and stay 63. The two must be changed
// together. One cylinder is 16 * 63 = 1008 sectors.
const std::string kGeometryArgument = "10/16/63";

// Both cylinders belong to the region: 1 and 2 give sectors 1008 to 3023. The type is set last,
// over the one EntryForRegion filled in.
EntryFields Cylinders(std::uint8_t type, std::uint32_t c0, std::uint32_t c1) {
  EntryFields fields = EntryForRegion(kGeometry, CylinderRegion{c0, c1});
  fields.type = type;
  return fields;
}

// The image as bytes: the track as placed, every byte behind the track a
// pattern that a stray write would disturb.
std::vector<std::uint8_t> PlacedImage(const std::vector<PlacedEntry>& entries,
                                      const std::map<int, EntryFields>& slots) {
  MemoryDevice disk{kGeometry};
  testing::WritePlacedTrack(disk, entries, slots);
  // The track is the first four sectors, so the pattern starts at byte 2048 with the values 1, 8,
  // 15. Neighbouring bytes differ, so a run of zeros written there shows up in the comparison.
  for (std::size_t i = 4 * 512; i < disk.Bytes().size(); ++i) {
    disk.Bytes()[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  return {disk.Bytes().begin(), disk.Bytes().end()};
}

// Together the entries fill cylinders 1 to 5 without a gap, the range the DUMMY slot has to cover.
const std::vector<PlacedEntry> kTwoEntries = {{Cylinders(0x06, 1, 2), "MS-DOS"},
                                              {Cylinders(0x83, 3, 5), "Linux"}};
// The key is the partition slot, counted from 1. Cylinder 6 stays free between Linux and this
// partition.
const std::map<int, EntryFields> kExtendedAtTheEnd = {{1, Cylinders(0x05, 7, 9)}};

TEST(DiskCommandsBinary, DummySaveWritesTheDummySlotAndNothingElse) {
  const std::vector<std::uint8_t> before = PlacedImage(kTwoEntries, kExtendedAtTheEnd);
  const testing::TempImage image(before);
  TmuxSession session({kBinary, "--geometry", kGeometryArgument, image.Path()});
  ASSERT_TRUE(session.WaitFor("Linux")) << session.Capture();
  session.SendKeys({"M-d"});
  ASSERT_TRUE(session.WaitFor("DUMMY")) << session.Capture();
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(session));

  // The expected image is the old one with the install code's own plan for two entries applied. A
  // mistake inside PlanDummy would be in both images, which is why literal bytes are checked as
  // well.
  const std::vector<std::uint8_t> wanted = WithTrackChanged(before, [](TrackModel& track) {
    ApplyDummy(track.CurrentMbr, PlanDummy(track.CurrentMbr, 2, kGeometry));
  });
  const std::vector<std::uint8_t> after = image.Bytes();
  ASSERT_EQ(after.size(), wanted.size());
  EXPECT_TRUE(after == wanted) << "only the DUMMY slot may change";
  // The same in literal bytes: slot 3 (slot 1 holds the extended
  // partition), type FFh, cylinders 1 to 5: sectors 1008 to 6047.
  const testing::EntryBytes slot3 = testing::PartitionSlotOnImage(after, 3);
  // The slot's numbers are stored low byte first, so 0x3F0 reads F0h, 03h. The count is five
  // cylinders of 1008 sectors.
  EXPECT_EQ(slot3[kEntryType], 0xFF);
  EXPECT_EQ(slot3[kEntryFirstSector], 0xF0);  // 1008 = 0x3F0
  EXPECT_EQ(slot3[kEntryFirstSector + 1], 0x03);
  EXPECT_EQ(slot3[kEntrySectorCount], 0xB0);  // 5040 = 0x13B0
  EXPECT_EQ(slot3[kEntrySectorCount + 1], 0x13);
  EXPECT_EQ(slot3[kEntryEndCylinder], 5);
}

TEST(DiskCommandsBinary, OverviewShowsTheDiskAndSaveAfterItWritesTheSameBytes) {
  // Cylinder 2 belongs to both entries: MS-DOS covers sectors 1008 to 3023 and Linux 2016 to 6047,
  // so they share 2016 to 3023.
  const std::vector<std::uint8_t> before = PlacedImage(
      {{Cylinders(0x06, 1, 2), "MS-DOS"}, {Cylinders(0x83, 2, 5), "Linux"}}, kExtendedAtTheEnd);
  const testing::TempImage image(before);
  TmuxSession session({kBinary, "--geometry", kGeometryArgument, image.Path()});
  ASSERT_TRUE(session.WaitFor("Linux")) << session.Capture();
  session.SendKeys({"M-o"});
  ASSERT_TRUE(session.WaitFor("Cylinders 0 to 9, 16 heads, 63 sectors per track"))
      << session.Capture();
  const std::string screen = session.Capture();
  for (const char* text : {"A  P 1 06 BIGDOS", "B  P 2 83 UNKNOWN", "1  B 1 05 EXTENDED", "MS-DOS",
                           "Entry 1 and entry 2 share sectors 2016 to 3023"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  session.SendKeys({"Escape"});
  // Save's keys must reach the main window, so the dialog has to be gone first.
  ASSERT_TRUE(session.WaitForGone("sectors per track")) << session.Capture();
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(session));
  EXPECT_TRUE(image.Bytes() == before) << "Overview changes nothing that Save could write";
}

// On 24 rows of a plain ASCII terminal: the dialog whole, and the legend
// in the stand-ins the bar is drawn with.
TEST(DiskCommandsBinary, OverviewOnAnAsciiTerminalOf24RowsExplainsTheBarsStandIns) {
  EntryFields booted = Cylinders(0x83, 3, 5);
  EntryFields copy = booted;
  // Slot 2 gets entry 2's fields with the active flag added, so that Overview can recognise Linux
  // as the entry booted last.
  copy.bootFlag = 0x80;
  const testing::TempImage image(PlacedImage(kTwoEntries, {{1, Cylinders(0x05, 7, 9)}, {2, copy}}));
  TmuxSession session({kBinary, "--ascii", "--geometry", kGeometryArgument, image.Path()}, 80, 24);
  ASSERT_TRUE(session.WaitFor("Linux")) << session.Capture();
  session.SendKeys({"M-o"});
  ASSERT_TRUE(session.WaitFor("sectors per track")) << session.Capture();
  const std::string screen = session.Capture();
  // The bar has 76 columns for 10 cylinders, 7.6 for each. Linux, cylinders 3 to 5, runs from 22.8
  // to 45.6, and the carets mark every column it touches, 22 to 45. Column 22 is shared with
  // MS-DOS and shows A in the bar, so the carets start one column before the first B.
  for (const char* text : {
           "| .......AAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBBBBB.......11111111111111111111111 |",
           "|                       ^^^^^^^^^^^^^^^^^^^^^^^^                               |",
           "|         \"Linux\"",
           "| .: free  !: overlap  ^, *: booted last (the last-boot slot and its entry)",
           "OK",
           "+==========",
       }) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("sectors per track")) << session.Capture();
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

// MS-DOS starts at cylinder 0 here, unlike in kTwoEntries, so that cylinders 5 to 7 are the only
// gap Add can propose.
TEST(DiskCommandsBinary, AddWithOkInTheEditDialogAppendsTheEntryInTheFreeRegion) {
  // Free: cylinders 5 to 7, between Linux and the extended partition.
  const std::vector<std::uint8_t> before =
      PlacedImage({{Cylinders(0x06, 0, 2), "MS-DOS"}, {Cylinders(0x83, 3, 4), "Linux"}},
                  {{1, Cylinders(0x05, 8, 9)}});
  const testing::TempImage image(before);
  TmuxSession session({kBinary, "--geometry", kGeometryArgument, image.Path()});
  ASSERT_TRUE(session.WaitFor("Linux")) << session.Capture();
  session.SendKeys({"M-a"});
  ASSERT_TRUE(session.WaitFor("Edit Partitition")) << session.Capture();
  // OK is pressed with no field edited, so the entry must carry exactly the values the dialog
  // proposed.
  session.SendKeys({"M-o"});
  ASSERT_TRUE(session.WaitForGone("Edit Partitition")) << session.Capture();
  // The closed dialog alone does not show that the entry was added; its name in the list does, and
  // only then is Save sent.
  ASSERT_TRUE(session.WaitFor("New partition")) << session.Capture();
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(session));

  const std::vector<std::uint8_t> wanted = WithTrackChanged(before, [](TrackModel& track) {
    // The 2 is the number of entries already there, so the new one becomes entry 3. No type is set
    // here: the 06h checked below comes from EntryForRegion.
    AppendBootEntry(track, 2, EntryForRegion(kGeometry, {5, 7}), kNewEntryName);
  });
  const std::vector<std::uint8_t> after = image.Bytes();
  ASSERT_EQ(after.size(), wanted.size());
  EXPECT_TRUE(after == wanted) << "only entry 3 and the menu lines behind entry 2 may change";
  const testing::EntryBytes entry3 = testing::BootEntryOnImage(after, 3);
  EXPECT_EQ(entry3[kEntryType], 0x06);
  EXPECT_EQ(entry3[kEntryStartHead], 0);
  EXPECT_EQ(entry3[kEntryStartCylinder], 5);
  EXPECT_EQ(entry3[kEntryEndCylinder], 7);
  EXPECT_EQ(entry3[kEntryFirstSector], 0xB0);  // 5040 = 0x13B0
  EXPECT_EQ(entry3[kEntryFirstSector + 1], 0x13);
  // Only the 13 characters of the name are compared here; what follows it in the menu line is
  // covered by the whole-image comparison.
  EXPECT_EQ(testing::MenuNameOnImage(after, 3).substr(0, 13), "New partition");
  EXPECT_EQ(testing::MenuLineOnImage(after, 4)[kLineFrameLeft], kFrameBottomLeft);
  EXPECT_EQ(testing::MenuLineOnImage(after, 5)[kLineFrameLeft], 0x00);
}

}  // namespace
}  // namespace torvik::e2e
