// --no-act: everything but the write. The disk is never opened for writing,
// no file is kept, and the report names exactly the ranges the real command
// then changes; with --json it is the listing of the result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/disk_facts.h"
#include "app/listing.h"
#include "app/script_commands/change_report.h"
#include "boot/boot_images.h"
#include "disk/open_disk.h"
#include "tests/app/script_commands/command_cases.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;

TrackSpan SpanOf(const std::vector<std::uint8_t>& image) {
  TrackSpan span{};
  std::copy_n(image.begin(), span.size(), span.begin());
  return span;
}

class NoActTest : public ScriptDiskTest {};

TEST_F(NoActTest, ReportsWhatTheCommandThenChangesAndWritesNothing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string dry = StartImage(*this, c, "dry.img");
    const std::string real = Path("real.img").string();
    fs::copy_file(dry, real, fs::copy_options::overwrite_existing);
    // Without any write permission bit the disk cannot be opened for
    // writing, even by root: a command that tried would be refused.
    ASSERT_EQ(::chmod(dry.c_str(), 0444), 0);
    const std::vector<std::uint8_t> before = ReadFile(dry);
    const std::string drySaved = Path("dry.org").string();

    std::vector<std::string> args = CommandOf(*this, c, dry, drySaved);
    const CommandRun refused = RunYes(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("could only be opened for reading"), std::string::npos)
        << refused.err;

    args.push_back("--no-act");
    const CommandRun report = RunYes(args);
    EXPECT_EQ(report.exitCode, 0) << report.err;
    args.push_back("--json");
    const CommandRun json = RunYes(args);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(ReadFile(dry), before) << "the dry runs wrote nothing";
    EXPECT_FALSE(fs::exists(drySaved)) << "nor kept a file";

    ASSERT_EQ(RunYes(CommandOf(*this, c, real, Path("real.org").string())).exitCode, 0);
    const std::vector<std::uint8_t> after = ReadFile(real);
    const auto ranges = ChangedRanges(SpanOf(before), SpanOf(after));
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(report.out, ChangeReportText(ranges));
    EXPECT_TRUE(json.err.ends_with(ChangeReportText(ranges)))
        << "with --json the report goes to stderr";
    const TrackSpan result = SpanOf(after);
    DiskListing listing = MakeListing(MbrOf(result), ProgramOf(result), kScriptGeometry);
    DiskOpening opened = OpenDisk(dry, kScriptGeometry, DiskAccess::ReadOnly);
    ASSERT_TRUE(opened.device) << opened.error;
    AddDiskFacts(*opened.device, listing);
    EXPECT_EQ(json.out, ListingJson(listing, dry));
    fs::permissions(dry, fs::perms::owner_write, fs::perm_options::add);
  }
}

// Every changed byte lies in a range of its meaning, and the ranges count
// exactly the changed bytes.
TEST(ChangeReportTest, RangesCoverEveryChangedByteByItsMeaning) {
  // A track with the boot manager: its loader and its menu.
  const TrackSpan before = WithTrack(TrackSpan{}, MbrLoader, BootMenuProgram);
  TrackSpan after = before;
  const std::size_t changed[] = {0x0EE, 0x0F0, 0x0FD,       0x0FE,        0x1B9,
                                 0x1BE, 0x1FF, 512 + 0x000, 1024 + 0x0B1, 2048 + 0x100};
  for (std::size_t i : changed) after[i] ^= 0xFF;
  const auto ranges = ChangedRanges(before, after);
  struct Expected {
    int sector;
    std::size_t first, last, count;
    const char* meaning;
  };
  const Expected expected[] = {
      {1, 0x0EE, 0x0FD, 3, "entry 1"},
      {1, 0x0FE, 0x0FE, 1, "entry 2"},
      {1, 0x1B9, 0x1B9, 1, "entry 13 (over the disk signature)"},
      {1, 0x1BE, 0x1BE, 1, "slot 1"},
      {1, 0x1FF, 0x1FF, 1, "boot signature"},
      {2, 0x000, 0x000, 1, "boot menu code"},
      {3, 0x0B1, 0x0B1, 1, "menu line 1"},
      {5, 0x100, 0x100, 1, "sector 5"},
  };
  ASSERT_EQ(ranges.size(), std::size(expected));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ranges[i].Sector, expected[i].sector);
    EXPECT_EQ(ranges[i].First, expected[i].first);
    EXPECT_EQ(ranges[i].Last, expected[i].last);
    EXPECT_EQ(ranges[i].Changed, expected[i].count);
    EXPECT_EQ(ranges[i].Meaning, expected[i].meaning);
  }
  // Without the boot manager on either side those bytes are boot code.
  TrackSpan plain{}, plainAfter{};
  plainAfter[0x0EE] = 1;
  plainAfter[0x1B8] = 1;
  const auto plainRanges = ChangedRanges(plain, plainAfter);
  ASSERT_EQ(plainRanges.size(), 2u);
  EXPECT_EQ(plainRanges[0].Meaning, "boot code");
  EXPECT_EQ(plainRanges[1].Meaning, "disk signature");
  EXPECT_EQ(ChangeReportText({}), "nothing changes\n");
  EXPECT_EQ(ChangeReportText({ranges[0]}), "sector 1:\n  0x0EE-0x0FD  entry 1 (3 bytes of 16)\n");
}

}  // namespace
}  // namespace torvik::testing
