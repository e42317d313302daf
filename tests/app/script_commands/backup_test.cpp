// Backups of sectors 1 to 5 before every write, from the commands and from
// the screen; restore puts them back, onto the same disk only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/track_backup.h"
#include "tests/app/script_commands/command_cases.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;

// The part of an image that a backup covers, as a vector to compare with BytesOf. The image must
// be at least that long, since the end is not checked.
std::vector<std::uint8_t> FirstSectors(const std::vector<std::uint8_t>& image) {
  return {image.begin(), image.begin() + kTrackSpanSectorCount * kSectorSize};
}

std::vector<std::uint8_t> BytesOf(const TrackSpan& span) { return {span.begin(), span.end()}; }

// Settings names the folder the commands use when RunYes gets true as its second argument, so
// backups made by a command and those made through the dialog are listed the same way.
class BackupTest : public ScriptDiskTest {
 protected:
  BackupSettings Settings() const {
    return {.Enabled = true, .Folder = (folder.path / "state").string()};
  }
};

TEST_F(BackupTest, EachCommandKeepsTheSectorsItReplacesAndRestoreGivesTheDiskBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Starting without old backups makes the count of one below belong to this case alone,
    // although every case uses the same disk name.
    fs::remove_all(folder.path / "state");
    const std::string disk = StartImage(*this, c, "disk.img");
    const std::vector<std::uint8_t> before = ReadFile(disk);
    ASSERT_EQ(RunYes(CommandOf(*this, c, disk, Path("new.org").string()), true).exitCode, 0);
    // A command that changed nothing would let the restore below pass without proving anything.
    ASSERT_NE(ReadFile(disk), before);

    const std::vector<Backup> backups = ListBackups(Settings(), disk);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(BytesOf(backups[0].Sectors), FirstSectors(before));
    // Only install and deinstall are held to record their own command word. For the others the
    // value is compared with itself, which leaves the recorded name open.
    EXPECT_EQ(backups[0].Operation, c.command[0] == "deinstall" || c.command[0] == "install"
                                        ? c.command[0]
                                        : backups[0].Operation);
    EXPECT_EQ(backups[0].DiskSectors, kScriptDiskSectors);
    // The backup records the resolved path, so the expected one is resolved too; a temporary
    // folder reached through a symbolic link would otherwise differ.
    EXPECT_EQ(backups[0].DiskPath, fs::canonical(disk).string());

    const CommandRun restore = RunYes({"restore", disk, backups[0].File}, true);
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_TRUE(ReadFile(disk) == before) << "byte for byte";
    const std::vector<Backup> after = ListBackups(Settings(), disk);
    // One backup from the command and one from the restore. The list runs from newest to oldest,
    // so the restore's comes first.
    ASSERT_EQ(after.size(), 2u) << "the restore kept what it replaced too";
    EXPECT_EQ(after[0].Operation, "restore");
  }
}

TEST_F(BackupTest, EachWriteOfTheScreenKeepsTheSectorsItReplaces) {
  for (const Case& c : Cases()) {
    // Save (after Remove, Edit, Add, Dummy), the install dialog's Yes, DeInstall.
    SCOPED_TRACE(c.name);
    fs::remove_all(folder.path / "state");
    const std::string disk = StartImage(*this, c, "disk.img");
    std::vector<std::uint8_t> image = ReadFile(disk);
    const std::vector<std::uint8_t> before = image;
    // The dialog works on the bytes in `image`, and its changes are read back from there. The path
    // and the sector count passed along tell the backup which disk it belongs to, and the list
    // below finds it by that path.
    ASSERT_TRUE(
        RunDialog(c, image, Path("dialog.org").string(),
                  {.diskPath = disk, .backups = Settings(), .diskSectors = kScriptDiskSectors}));
    ASSERT_NE(image, before);
    const std::vector<Backup> backups = ListBackups(Settings(), disk);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(BytesOf(backups[0].Sectors), FirstSectors(before));
    EXPECT_EQ(backups[0].DiskSectors, kScriptDiskSectors);
  }
}

TEST_F(BackupTest, SaveOfTheScreenWritesNothingWhenItsBackupCannotBeWritten) {
  const std::string disk = InstalledImage("disk.img");
  WriteFile(folder.path / "state", std::vector<std::uint8_t>{1});  // no folder can be made there
  std::vector<std::uint8_t> image = ReadFile(disk);
  const std::vector<std::uint8_t> before = image;
  // Removes entry 2, confirms with y and then saves. The inner step runs once those keys are
  // consumed, when the error box should be up; Enter then closes it so that the run can end.
  const Case save{"remove and save", Start::ThreeEntries, {}, [](Screen& s, const std::string&) {
                    FocusEntry(s, 2);
                    s.PushAlt('r').PushChar('y').PushAlt('s');
                    s.Then([&s] {
                      EXPECT_TRUE(s.Find("Cannot write the backup"));
                      EXPECT_TRUE(s.Find("Error"));
                      s.PushKey(tui::Key::Enter);
                    });
                  }};
  ASSERT_TRUE(
      RunDialog(save, image, "",
                {.diskPath = disk, .backups = Settings(), .diskSectors = kScriptDiskSectors}));
  // Remove alone changes only what the tool holds in memory, so with the save stopped the disk
  // still has all three entries.
  EXPECT_TRUE(image == before);
}

// Each of the two other disks differs from the backup's in one respect, its partitions or its
// size, so each check is met separately and has its own message.
TEST_F(BackupTest, RestoreOntoAnotherDiskIsRefusedUnlessForced) {
  const std::string disk = InstalledImage("disk.img");
  ASSERT_EQ(RunYes({"remove", disk, "1"}, true).exitCode, 0);
  const std::string file = ListBackups(Settings(), disk).at(0).File;

  struct Other {
    const char* name;
    // Passed through the shell's printf, which turns each \n in it into the line break sfdisk
    // expects.
    std::string sfdisk;  // the other disk's partitions
    const char* size;
    const char* reason;
  };
  const Other others[] = {
      {"same size, other partitions", "label: dos\\n,10M,83\\n", "20M", "no longer has"},
      {"the same partitions, larger", kThreePartitions, "30M", "sectors; the backup was taken"},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.name);
    const fs::path other = Path("other.img");
    // Without this, the second case would start from the first one's image, which the forced
    // restore has already written to.
    fs::remove(other);
    ASSERT_EQ(std::system(("truncate -s " + std::string(o.size) + " '" + other.string() +
                           "' && printf '" + o.sfdisk + "' | sfdisk -q '" + other.string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::vector<std::uint8_t> before = ReadFile(other);
    const CommandRun refused = RunYes({"restore", other.string(), file}, true);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(o.reason), std::string::npos) << refused.err;
    EXPECT_TRUE(ReadFile(other) == before) << "nothing written";
    // The same command again with --force alone added, so the refusal before it cannot have had
    // another cause.
    const CommandRun forced = RunYes({"restore", other.string(), file, "--force"}, true);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    const Backup backup = *ReadBackup(file).Read;
    // Forcing replaces the whole covered range, the partition table in sector 1 included, not just
    // the boot manager's part.
    EXPECT_EQ(FirstSectors(ReadFile(other)), BytesOf(backup.Sectors));
  }
}

// The first byte numbers the writes 0 to 51. With 50 kept, the two oldest go, so the list runs
// from 51 down to 2 and the files of writes 0 and 1 are gone.
TEST_F(BackupTest, OnlyTheNewestFiftyOfADiskAreKept) {
  const std::string disk = ThreePartitionImage("disk.img");
  TrackSpan sectors{};
  std::vector<std::string> files;
  for (int i = 0; i < 52; ++i) {
    sectors[0] = static_cast<std::uint8_t>(i);
    const BackupWrite write = WriteBackup(Settings(), disk, 1, "save", sectors);
    ASSERT_EQ(write.Error, "");
    files.push_back(write.File);
  }
  const std::vector<Backup> kept = ListBackups(Settings(), disk);
  ASSERT_EQ(kept.size(), kBackupsKept);
  EXPECT_EQ(kept.front().Sectors[0], 51) << "newest first";
  EXPECT_EQ(kept.back().Sectors[0], 2);
  EXPECT_FALSE(fs::exists(files[0]));
  EXPECT_FALSE(fs::exists(files[1]));
  // Sectors of a disk are for its owner's eyes: the folder must be 0700 and the file 0600. The
  // mask leaves out special bits such as set-group-ID, which a folder can inherit.
  EXPECT_EQ(fs::status(fs::path(files[2]).parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_EQ(fs::status(files[2]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Another disk's backups are its own.
  EXPECT_TRUE(ListBackups(Settings(), Path("other.img").string()).empty());
}

TEST_F(BackupTest, NoBackupIsTakenWhenTurnedOffAndAFailedOneStopsTheWrite) {
  const std::string disk = InstalledImage("disk.img");
  // RunYes has backups on here, so the empty list is the effect of --no-backup.
  ASSERT_EQ(RunYes({"remove", disk, "1", "--no-backup"}, true).exitCode, 0);
  EXPECT_TRUE(ListBackups(Settings(), disk).empty());

  // A folder that cannot be made: a file stands in its way.
  WriteFile(folder.path / "state", std::vector<std::uint8_t>{1});
  // Taken after the first removal, which did write; only the second one has to leave the disk
  // alone.
  const std::vector<std::uint8_t> before = ReadFile(disk);
  const CommandRun failed = RunYes({"remove", disk, "1"}, true);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("Cannot write the backup"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("Nothing was written"), std::string::npos) << failed.err;
  EXPECT_TRUE(ReadFile(disk) == before);
}

// An absolute XDG_STATE_HOME wins; a relative one is passed over for HOME with .local/state added.
// With neither, the folder is empty while backups stay enabled. For the switch, an empty value and
// "0" count as not set, and "1" turns backups off but leaves the folder as worked out.
TEST(BackupSettingsTest, TheFolderFollowsTheStateVariablesAndTheSwitchTurnsThemOff) {
  struct Case {
    const char* state;
    const char* home;
    const char* off;
    bool enabled;
    const char* folder;
  };
  const Case cases[] = {
      {"/s", "/h", nullptr, true, "/s/torvik"},
      {nullptr, "/h", nullptr, true, "/h/.local/state/torvik"},
      {"relative", "/h", "", true, "/h/.local/state/torvik"},
      {nullptr, nullptr, "0", true, ""},
      {"/s", "/h", "1", false, "/s/torvik"},
  };
  // Copies the value, because the pointer from getenv may not survive a later setenv. An unset
  // variable stays distinct from an empty one, so that put can restore either.
  const auto keep = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  };
  const auto state = keep("XDG_STATE_HOME"), home = keep("HOME"), off = keep(kNoBackupVariable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    put("XDG_STATE_HOME", c.state ? std::optional<std::string>(c.state) : std::nullopt);
    put("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
    put(kNoBackupVariable, c.off ? std::optional<std::string>(c.off) : std::nullopt);
    const BackupSettings settings = BackupSettingsFromEnvironment();
    EXPECT_EQ(settings.Enabled, c.enabled);
    EXPECT_EQ(settings.Folder, c.folder);
  }
  // The environment belongs to the whole process, so later tests would see the last case's values.
  // The loop uses EXPECT, not ASSERT, so a failed case still gets here.
  put("XDG_STATE_HOME", state);
  put("HOME", home);
  put(kNoBackupVariable, off);
}

}  // namespace
}  // namespace torvik::testing
