// What the commands refuse, with the exit code scripts test: 2 for a bad
// command line, 1 for what the disk does not allow (nothing written), 3 for
// a warning the screen would ask about.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include "tests/app/script_commands/script_disk_fixture.h"

namespace torvik::testing {
namespace {

// Runs commands that must be turned down and checks three things after them: the exit code, a
// piece of the error text, and that the image still holds the bytes read beforehand. The images
// come from the fixture, bare or with the boot manager on, and the commands run in this process,
// so their error text is caught as a string. Two tests walk a table of argument lists, the other
// two set up one situation by hand. Where a warning could stop a command first, --yes is given, so
// that the refusal under test is the one that shows.
class RefusalsTest : public ScriptDiskTest {};

TEST_F(RefusalsTest, ABadCommandLineExitsWithTwoAndSaysWhy) {
  const std::string disk = InstalledImage("disk.img");
  const std::vector<std::uint8_t> before = ReadFile(disk);
  struct Case {
    std::vector<std::string> args;
    // Searched for anywhere in the error text, so a fragment is enough; it also labels the row
    // when a check fails.
    const char* why;
  };
  // Limits are tried one step outside: slot 5 of 1-4, entry 14 of 1-13, 41 characters where 40
  // fit.
  const Case cases[] = {
      {{"install"}, "no DISK given"},
      {{"install", disk}, "install needs SLOT"},
      {{"install", disk, "5"}, "not a partition slot 1-4"},
      {{"install", disk, "1", "1"}, "slot 1 given more than once"},
      {{"install", disk, "1", "2", "3", "4", "1"}, "too many operands"},
      {{"remove", disk, "14"}, "not a boot entry 1-13"},
      {{"remove", disk, "x"}, "not a boot entry"},
      {{"edit", disk, "1"}, "at least one of --name"},
      {{"edit", disk, "1", "--name"}, "--name needs a value"},
      {{"edit", disk, "1", "--name", "a", "--name", "b"}, "--name given more than once"},
      {{"edit", disk, "1", "--first", "1/2"}, "is not C/H/S"},
      {{"edit", disk, "1", "--first", "1/x/1"}, "Illegal character in input field (--first)"},
      {{"edit", disk, "1", "--type", "1FF"}, "is not a partition type"},
      {{"edit", disk, "1", "--name", "\xE2\x82\xAC"}, "cannot show"},
      {{"edit", disk, "1", "--name", std::string(41, 'a')}, "at most 40 fit"},
      {{"dummy", disk, "--name", "a"}, "--name does not go with dummy"},
      {{"remove", disk, "1", "--save-old", "f"}, "--save-old does not go with remove"},
      {{"deinstall", disk}, "deinstall needs --from FILE"},
      {{"remove", disk, "1", "--json"}, "--json goes with --no-act"},
      {{"remove", disk, "1", "--geometry", "0/16/63"}, "out of range"},
      {{"remove", disk, "1", "--frobnicate"}, "unknown option"},
      {{"remove", disk, "1", "--yes=1"}, "--yes takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Run, not RunYes: appended options would follow the bare "--name" of one row, which must stay
    // the last argument to lack its value.
    const CommandRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
  }
  // One comparison after the loop covers all rows, as none of them may write.
  EXPECT_TRUE(ReadFile(disk) == before);
}

TEST_F(RefusalsTest, WhatTheDiskDoesNotAllowExitsWithOneAndWritesNothing) {
  const std::string bare = ThreePartitionImage("bare.img");
  const std::string installed = InstalledImage("installed.img");
  // 100 bytes, less than one 512-byte sector; it serves as the bad file for both deinstall and
  // restore.
  WriteFile(Path("short.org"), std::vector<std::uint8_t>(100, 0x55));
  const std::string gpt = Path("gpt.img").string();
  // The doubled backslash hands \n on to the shell's printf, which turns it into the line break
  // sfdisk reads.
  ASSERT_TRUE(MakeSfdiskImage(gpt, "label: gpt\\n,4M\\n"));
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // These rows are well formed and fail only against the disk or a file: entry 4 is within 1-13
  // but the image has three, and cylinder 99 lies beyond the last one, 39.
  const Case cases[] = {
      {{"remove", bare, "1"}, "does not carry the boot manager"},
      {{"install", gpt, "1"},
       "This disk holds a GPT partition table. The boot manager needs a disk partitioned with a "
       "DOS partition table; nothing was written.\n"},
      {{"dummy", bare}, "does not carry the boot manager"},
      {{"remove", installed, "4"}, "has no boot entry 4: its boot manager lists 3 entries"},
      {{"edit", installed, "2", "--first", "99/0/1"}, "Range error in input field"},
      {{"edit", installed, "2", "--first", "5/0/1", "--last", "4/0/1"}, "lies before the first"},
      {{"install", installed, "1"}, "slot 1 (unused): That makes no sense!"},
      {{"install", bare, "1", "--save-old", Path("no/such/folder/x").string()}, "Cannot write"},
      {{"deinstall", installed, "--from", Path("short.org").string()},
       "This is not a valid bootsector!"},
      {{"remove", Path("missing.img").string(), "1"}, "missing.img"},
      {{"restore", installed, Path("short.org").string()}, "no backup of this tool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Read afresh for each row, so a changed byte is reported under the row that caused it.
    const std::vector<std::uint8_t> bareBefore = ReadFile(bare),
                                    installedBefore = ReadFile(installed);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--geometry", kScriptGeometryText, "--yes"});
    const CommandRun run = Run(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_TRUE(ReadFile(bare) == bareBefore && ReadFile(installed) == installedBefore);
  }
}

TEST_F(RefusalsTest, AWarningStopsWithThreeUnlessYesIsGiven) {
  // sfdisk's partitions lie where this geometry's CHS cannot name them, and
  // the new table takes the place of sfdisk's disk signature.
  const std::string disk = ThreePartitionImage("disk.img");
  const std::vector<std::uint8_t> before = ReadFile(disk);
  const CommandRun stopped = Run({"install", disk, "1", "--geometry", kScriptGeometryText});
  EXPECT_EQ(stopped.exitCode, 3);
  EXPECT_NE(stopped.err.find("warning: Bytes 1B8h to 1BBh hold a disk signature"),
            std::string::npos)
      << stopped.err;
  EXPECT_NE(stopped.err.find("give --yes"), std::string::npos);
  EXPECT_TRUE(ReadFile(disk) == before);
  // The same command with only --yes added; its success shows that the warning alone stopped the
  // first run.
  EXPECT_EQ(RunYes({"install", disk, "1"}).exitCode, 0);
  EXPECT_NE(ReadFile(disk), before);
}

TEST_F(RefusalsTest, ADiskInUseIsRefusedAtOnce) {
  const std::string disk = InstalledImage("disk.img");
  const int holder = ::open(disk.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // An flock lock belongs to the open file description, so the command's own open of the image
  // conflicts with it even inside this process. The descriptor must stay open until the command
  // has returned, since closing it drops the lock.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  const std::vector<std::uint8_t> before = ReadFile(disk);
  const CommandRun run = RunYes({"remove", disk, "1"});
  ::close(holder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("is in use"), std::string::npos) << run.err;
  EXPECT_TRUE(ReadFile(disk) == before);
}

}  // namespace
}  // namespace torvik::testing
