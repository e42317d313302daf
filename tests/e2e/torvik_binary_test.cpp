// The real binary: its command line, and the main screen in a real terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "boot/demo_install.h"
#include "disk_format/bytes.h"
#include "install/track_model.h"
#include "tests/track_fixture.h"
#include "tests/image_track.h"
#include "tests/temp_folder.h"
#include "tests/disk/loop_device.h"
#include "tests/disk/tool_made_image.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/e2e/track_change.h"

namespace torvik::e2e {
namespace {

const std::string kBinary = TORVIK_BINARY;
// Serves only as a source: the tests below start the program on a copy, or on an image built from
// these bytes, so the demo image stays the same for the next test.
const std::string kDemoImage = TORVIK_DEMO_IMAGE;

TEST(TorvikBinary, HelpAndVersionExitZero) {
  const auto help = RunProcess({kBinary, "--help"});
  EXPECT_EQ(help.status, 0);
  // RunProcess joins standard output and standard error, so these checks do not tell on which of
  // the two the text came.
  EXPECT_NE(help.output.find("usage: torvik"), std::string::npos);
  const auto version = RunProcess({kBinary, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("torvik 1.0.0"), std::string::npos);
}

TEST(TorvikBinary, BadCommandLinesExitTwoWithUsage) {
  // No disk at all, an unknown option, a geometry with a letter in it, and two disks. Status 2
  // sets these apart from a disk that cannot be opened, which gives 1.
  const std::vector<std::vector<std::string>> cases = {
      {kBinary},
      {kBinary, "--bogus", "disk.img"},
      {kBinary, "--geometry", "12/x/63", "disk.img"},
      {kBinary, "a.img", "b.img"},
  };
  for (const auto& argv : cases) {
    // The first case has no argv[1] to be named by.
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(no arguments)");
    const auto result = RunProcess(argv);
    EXPECT_EQ(result.status, 2);
    // A search backwards from position 0 can match only at the very start, so the error message
    // has to come before the usage text.
    EXPECT_EQ(result.output.rfind("torvik: ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("usage: torvik"), std::string::npos);
  }
}

TEST(TorvikBinary, UnopenableDiskExitsOneNamingPathAndReason) {
  const std::string missing = "/nonexistent/torvik-no-such-disk.img";
  const auto result = RunProcess({kBinary, missing});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find(missing), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("No such file or directory"), std::string::npos) << result.output;
  // A directory exists but is no disk; here only the status is checked, not the wording.
  const auto directory = RunProcess({kBinary, "/tmp"});
  EXPECT_EQ(directory.status, 1) << directory.output;
}

TEST(TorvikBinary, MainScreenAndAltXExit) {
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "main.img");
  TmuxSession session({kBinary, image.Path()});
  ASSERT_TRUE(session.Started());
  // The program draws some time after tmux has started it, so the capture below is taken only once
  // this text is there.
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  const std::string screen = session.Capture();
  for (const char* text : {"Torvik", "Add", "Edit", "Remove", "Reload", "Save", "Dummy", "Install",
                           "DeInstall", "Overview", "Exit", "Primary partitiontable", "Boottable",
                           "BIGDOS", "EXTENDED", "HPFS/NTFS", "unused"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

// Both ways into the dialog are tried, a click and F10, and both ways out of it, Enter and Escape.
TEST(TorvikBinary, MouseClickOnTopLineOpensAboutAndEnterClosesIt) {
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "about.img");
  TmuxSession session({kBinary, image.Path()});
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  session.Click(3, 0);
  ASSERT_TRUE(session.WaitFor("Release 1.00")) << session.Capture();
  session.SendKeys({"Enter"});
  // Without this wait F10 could reach the dialog while it is still open, and the next wait could
  // be met by the text of the first opening.
  ASSERT_TRUE(session.WaitForGone("Release 1.00")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("Release 1.00")) << session.Capture();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("Release 1.00")) << session.Capture();
  session.SendKeys({"Tab"});  // focus wraps to the Add button; Exit by its hot key
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

// Two instances on one disk: the second finds it in use and only reads.
TEST(TorvikBinary, ASecondInstanceFindsTheDiskInUseAndOpensItReadOnly) {
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "in-use.img");
  TmuxSession first({kBinary, image.Path()});
  ASSERT_TRUE(first.WaitFor("Alt-X Exit")) << first.Capture();
  // A timeout of zero takes a single look at the screen, which is already drawn; waiting for a
  // text that should not come would use up the full time on each good run.
  EXPECT_FALSE(first.WaitFor("in use", std::chrono::milliseconds(0))) << first.Capture();

  TmuxSession second({kBinary, image.Path()});
  ASSERT_TRUE(second.WaitFor("The disk is in use")) << second.Capture();
  // Two messages come one after the other: Enter closes the one about the disk in use, and the one
  // about saving follows.
  second.SendKeys({"Enter"});
  ASSERT_TRUE(second.WaitFor("changes cannot be saved")) << second.Capture();
  second.SendKeys({"Enter", "M-x"});
  EXPECT_EQ(second.WaitForExit(), std::optional<int>(0)) << second.Capture();
  first.SendKeys({"M-x"});
  EXPECT_EQ(first.WaitForExit(), std::optional<int>(0)) << first.Capture();

  // The first one's lock went with it: the next instance writes.
  TmuxSession third({kBinary, image.Path()});
  ASSERT_TRUE(third.WaitFor("Alt-X Exit")) << third.Capture();
  EXPECT_FALSE(third.WaitFor("in use", std::chrono::milliseconds(0))) << third.Capture();
  third.SendKeys({"M-x"});
  EXPECT_EQ(third.WaitForExit(), std::optional<int>(0)) << third.Capture();
}

// Root may write any file; a file without write bits is protected anyway.
TEST(TorvikBinary, AnImageWithoutWriteBitsOpensReadOnly) {
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "protected.img");
  // This call replaces the whole mode, which leaves 0444: readable for everyone, writable for
  // nobody.
  std::filesystem::permissions(image.Path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  TmuxSession session({kBinary, image.Path()});
  ASSERT_TRUE(session.WaitFor("changes cannot be saved")) << session.Capture();
  session.SendKeys({"Enter", "M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

// What the machine may lack (root, a loop device, partitions on it, a device node) skips the test
// with the reason instead of failing it.
TEST(TorvikBinary, APartitionIsRefusedAtStartUpWithTheNameOfItsDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
  const testing::TempImage image(8192);
  testing::LoopDevice loop(image.Path());
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device here: " << loop.Unavailable();
  const std::string refused = loop.AddPartition(1, 2048, 4096);
  if (!refused.empty()) GTEST_SKIP() << "the kernel adds no partition here: " << refused;
  const std::string partition = loop.PartitionPath(1);
  if (!loop.PartitionNodeAppears(1)) GTEST_SKIP() << "no device node for " << partition;

  const auto result = RunProcess({kBinary, partition});
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("is a partition"), std::string::npos) << result.output;
  // The brackets matter: the partition's path begins with the path of its disk, so a search for
  // the bare disk path would succeed on any message that names the partition.
  EXPECT_NE(result.output.find("(" + loop.Path() + ")"), std::string::npos) << result.output;
}

// The install dialog once offered a GPT's protective slot and overwrote the
// GPT header in sector 2: now Install refuses the disk, naming the table,
// and nothing of the image changes.
TEST(TorvikBinary, InstallRefusesAGptDiskAndWritesNothing) {
  const testing::TempFolder folder;
  const testing::ToolMadeImage gpt = testing::MakeToolImage(
      folder.path, "gpt.img", 4, "sfdisk", "printf 'label: gpt\\n,1M\\n' | sfdisk \"$IMG\"");
  // An empty path means that the image could not be made here, and the test is skipped with the
  // reason.
  if (gpt.path.empty()) GTEST_SKIP() << gpt.missing;
  const std::vector<std::uint8_t> before = testing::ReadFile(gpt.path);
  TmuxSession session({kBinary, gpt.path});
  ASSERT_TRUE(session.WaitFor("Boottable")) << session.Capture();
  session.SendKeys({"M-i"});
  ASSERT_TRUE(session.WaitFor("This disk holds a GPT")) << session.Capture();
  // Looked for while the refusal is on the screen, before Enter closes it.
  EXPECT_EQ(session.Capture().find("Original boottable"), std::string::npos) << "no install dialog";
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForGone("This disk holds a GPT")) << session.Capture();
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  // Read back after the program has ended, so that a write on its way out would count too, and
  // compared as a whole file, not just in the sector of the GPT header.
  EXPECT_EQ(testing::ReadFile(gpt.path), before);
}

// Sector numbers of the loader and the menu count 512-byte sectors: a disk
// of 4096-byte logical sectors is refused by every mode, and left alone.
TEST(TorvikBinary, ADiskOfLargerLogicalSectorsIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
  const testing::TempImage image(8192);
  testing::LoopDevice loop(image.Path(), 4096);
  if (loop.Path().empty())
    GTEST_SKIP() << "no loop device of 4096-byte sectors here: " << loop.Unavailable();
  // 8 * 512 is 4096 bytes, exactly the first logical sector of this device.
  const std::vector<std::uint8_t> before = image.ReadAt(0, 8 * 512);
  for (const char* mode : {"", "--list", "--json"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> argv = {kBinary};
    // The empty mode is the plain start with the screen. Nothing is added for it, since an empty
    // string would reach the program as an argument of its own.
    if (*mode != 0) argv.push_back(mode);
    argv.push_back(loop.Path());
    const auto result = RunProcess(argv);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(loop.Path() + ": has 4096-byte logical sectors"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("512-byte sectors"), std::string::npos) << result.output;
  }
  EXPECT_EQ(image.ReadAt(0, 8 * 512), before);
}

TEST(TorvikBinary, RemoveSaveExitChangesExactlyTheBootManagersSectors) {
  // About 1 MiB: 2 cylinders of 16 heads and 63 sectors.
  MemoryDevice disk{DiskGeometry{.MaxCylinder = 1, .MaxHead = 15, .MaxSector = 63}};
  // Three entries, so that removing the middle one leaves a follower that has to move up.
  testing::WriteInstalledTrack(
      disk, {{0x06, 2000, "MS-DOS"}, {0x07, 4000, "Windows NT"}, {0x83, 8000, "Linux"}});
  // Everything behind the first four sectors gets a pattern that repeats only after 256 bytes
  // (from byte 2048 on: 0, 7, 14 and so on). On a blank disk, zeros written there by mistake would
  // go unnoticed.
  for (std::size_t i = 4 * 512; i < disk.Bytes().size(); ++i)
    disk.Bytes()[i] = static_cast<std::uint8_t>(i * 7);
  // These bytes are both the content of the image and the base of the wanted result below, so they
  // are taken after the pattern is in place.
  const std::vector<std::uint8_t> before(disk.Bytes().begin(), disk.Bytes().end());
  const testing::TempImage image(before, "remove.img");
  const std::string& path = image.Path();

  TmuxSession session({kBinary, path});
  ASSERT_TRUE(session.WaitFor("Windows NT")) << session.Capture();
  session.Click(3, 2);  // the "Primary partitiontable" label focuses its list
  // Down goes from entry 1 to entry 2, Windows NT, and Alt-R asks to remove that one.
  session.SendKeys({"Down", "M-r"});
  ASSERT_TRUE(session.WaitFor("Are you sure to remove partition?")) << session.Capture();
  session.SendKeys({"y"});
  ASSERT_TRUE(session.WaitForGone("Windows NT")) << session.Capture();
  // A fatal failure inside a helper function only returns from that helper. The macro makes it end
  // this test as well, before an image that may not have been saved is compared.
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(session));

  // The wanted image is made without the screen: entry 2 of the 3 is removed directly from the
  // starting bytes, and the file the program saved has to match byte for byte.
  const std::vector<std::uint8_t> wanted =
      WithTrackChanged(before, [](TrackModel& track) { RemoveBootEntry(track, 2, 3); });
  const std::vector<std::uint8_t> after = testing::ReadFile(path);
  ASSERT_EQ(after.size(), wanted.size());
  // Compared as a plain bool, so that a failure prints the sentence given here instead of bytes of
  // both images.
  EXPECT_TRUE(after == wanted) << "only the removed entry and its menu line may change";
  // The same, in literal bytes: Linux moved up to entry 2, entry 3 emptied,
  // its menu line now the bottom frame, and the menu closed after it.
  EXPECT_EQ(testing::BootEntryOnImage(after, 2)[kEntryType], 0x83);
  // A mistake in RemoveBootEntry would be in the wanted image too, so these values are written out
  // by hand. Type 0 marks an unused slot.
  EXPECT_EQ(testing::BootEntryOnImage(after, 3)[kEntryType], 0x00);
  // Blanks fill the rest of the name field, so only the five letters of the name are compared.
  EXPECT_EQ(testing::MenuNameOnImage(after, 2).substr(0, 5), "Linux");
  EXPECT_EQ(testing::MenuLineOnImage(after, 3)[kLineFrameLeft], kFrameBottomLeft);
  EXPECT_EQ(testing::MenuLineOnImage(after, 4)[kLineFrameLeft], 0x00);
}

TEST(TorvikBinary, EditNewBoundsAndANameWithUmlautThenSaveWritesThemInCp437) {
  // The demo disk with the boot manager put on it, its partitions as entries.
  std::vector<std::uint8_t> before = testing::ReadFile(kDemoImage);
  // The span of fixed size over sector 1 and the copies below reach into the first four sectors; a
  // shorter image would be read and written past its end.
  ASSERT_GE(before.size(), 4u * 512);
  const InstalledTrack installed =
      ComposeInstalledTrack(std::span<const std::uint8_t, 512>(before.data(), 512));
  // Entry 1 is the one edited below, so there has to be one.
  ASSERT_GE(installed.entries, 1);
  // The boot sector goes into sector 1 and the program right behind it, from byte 512 on. From
  // here `before` is the installed disk, and the comparisons at the end start from it.
  std::ranges::copy(installed.mbr, before.begin());
  std::ranges::copy(installed.program, before.begin() + 512);
  const testing::TempImage image(before, "edit.img");

  TmuxSession session({kBinary, image.Path()});
  ASSERT_TRUE(session.WaitFor("Primary partitiontable")) << session.Capture();
  session.Click(10, 3);  // entry 1 of the "Primary partitiontable"
  session.SendKeys({"M-e"});
  ASSERT_TRUE(session.WaitFor("Edit Partitition")) << session.Capture();
  ASSERT_TRUE(session.WaitFor("<40")) << "the limits of the demo disk's BIOS geometry\n"
                                      << session.Capture();
  // The name line has the focus with its text selected: typing replaces it.
  session.SendLiteral("Boot\xC3\xA4 Test");
  // One Tab leads to each next field, in the order cylinder, head, sector: first the start, 1/0/1,
  // then the end, 2/15/63.
  for (const char* field : {"1", "0", "1", "2", "15", "63"}) {
    session.SendKeys({"Tab"});
    session.SendLiteral(field);
  }
  session.SendKeys({"M-o"});
  ASSERT_TRUE(session.WaitForGone("Edit Partitition")) << session.Capture();
  // Only the part behind the umlaut is looked for, so this wait does not depend on how that letter
  // appears in the capture.
  ASSERT_TRUE(session.WaitFor(" Test")) << session.Capture();
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(session));

  const std::vector<std::uint8_t> after = testing::ReadFile(image.Path());
  ASSERT_EQ(after.size(), before.size());
  // Under 16 heads of 63 sectors, cylinder 1 head 0 sector 1 is linear
  // sector 1008 (3F0h) and cylinder 2 head 15 sector 63 is 3023: 2016 (7E0h)
  // sectors. Boot flag and type stay as they were.
  const testing::EntryBytes old = testing::BootEntryOnImage(before, 1);
  // Behind the boot flag stand head, sector and cylinder of the start, then the type, then the
  // same three for the end. The last eight bytes are the first sector and the count, lowest byte
  // first: F0 03 00 00 is 3F0h and E0 07 00 00 is 7E0h. Cylinders 1 and 2 fit into their own byte,
  // so the upper two bits of the sector bytes stay 0.
  const testing::EntryBytes entry = {old[kEntryBootFlag],
                                     0x00,
                                     0x01,
                                     0x01,
                                     old[kEntryType],
                                     0x0F,
                                     0x3F,
                                     0x02,
                                     0xF0,
                                     0x03,
                                     0x00,
                                     0x00,
                                     0xE0,
                                     0x07,
                                     0x00,
                                     0x00};
  EXPECT_EQ(testing::BootEntryOnImage(after, 1), entry);
  // The name field is 40 bytes wide: "Boot", one byte for the umlaut and " Test" make 10, so 30
  // blanks follow. In UTF-8, as typed, the same name took 11 bytes.
  const std::string cp437 = "Boot\x84 Test" + std::string(40 - 10, ' ');
  EXPECT_EQ(testing::MenuNameOnImage(after, 1), cp437);
  // Where char is signed, the byte 84h reads as -124 and would not equal 0x84 without the cast.
  EXPECT_EQ(static_cast<std::uint8_t>(testing::MenuNameOnImage(after, 1)[4]), 0x84)
      << "a-umlaut is CP437 84h on the disk";
  // The wanted image is the starting one with just these two changes, so any other byte the
  // program altered makes the last comparison fail.
  const std::vector<std::uint8_t> wanted = WithTrackChanged(before, [&](TrackModel& track) {
    std::ranges::copy(entry, BootEntrySlot(track.CurrentMbr, 0).begin());
    std::ranges::copy(cp437, MenuLine(track.Program, 1).begin() + kLineNameOffset);
  });
  EXPECT_TRUE(after == wanted) << "only entry 1's positions and its menu name change";
}

}  // namespace
}  // namespace torvik::e2e
