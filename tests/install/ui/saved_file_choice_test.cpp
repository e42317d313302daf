// The file the user chooses in the saved-boot-sector dialogs is the file
// that is written or read: names the screen cannot show, names with blanks
// or wildcards of their own, and the history that leads deinstallation back
// to a file saved in a subfolder.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "disk_format/bytes.h"
#include "install/saved_boot_sector.h"
#include "install/ui/boot_sector_file.h"
#include "tests/install/ui/install_dialog_fixture.h"
#include "tests/temp_folder.h"
#include "tui/history_store.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;

// Makes `folder` the working folder for as long as it lives.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

std::vector<std::uint8_t> FirstSector(MemoryDevice& disk) {
  return {disk.Bytes().begin(), disk.Bytes().begin() + kSectorSize};
}

// A valid saved sector that differs from every disk of these tests.
MbrSector SavedSector(std::uint8_t fill) {
  MbrSector sector{};
  sector.fill(fill);
  sector[kSignatureOffset] = kBootSignature0;
  sector[kSignatureOffset + 1] = kBootSignature1;
  return sector;
}

// In the file dialog: list every file ("*"), then take the last entry of
// the list, the one file of the folder.
void ChooseTheOnlyFileInTheList(tui::HeadlessTerminal& screen) {
  screen.PushChar('*').PushKey(tui::Key::Enter);
  screen.PushAlt('f').PushKey(tui::Key::End).PushKey(tui::Key::Enter);
}

const std::vector<std::string> kNames = {
    " lead.ORG",
    "BOOTSECT.ORG ",
    "new\nline",
    "tab\there",
    "esc\x1b[7m",
    "not utf-8 \xff\xfe",
    "latin-1 caf\xe9",
    "\xe6\x97\xa5\xe6\x9c\xac.ORG",  // not in the screen's character set
    "star*.ORG",
    "what?.ORG",
    "*",
    "~",
    std::string(255, 'L'),
};

TEST(SavedFileChoice, ANameChosenInTheListIsWrittenByItsOwnBytes) {
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    tui::HistoryClearAll();
    TempFolder folder;
    const WorkingFolder inside(folder.path);
    WriteFile(folder.path / name, std::vector<std::uint8_t>(3, 'x'));
    HeadlessTool headless{kPlainDiskGeometry};
    MemoryDevice& plain = headless.disk;
    WritePlainDisk(plain, {0x06, 0x00, 0x00, 0x00});
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.PushAlt('i').PushClick(kOldListX, kListY).PushChar('>').PushChar('o');
    screen.Then([&] {
      ASSERT_TRUE(screen.Find("Save Bootsector"));
      ChooseTheOnlyFileInTheList(screen);
    });
    screen.Then([&] {
      EXPECT_FALSE(screen.Find("Error")) << screen.RowText(12);
      EXPECT_TRUE(screen.Find("Activate Boot-Manager now?"));
      screen.PushChar('n');
    });
    ExpectDialogOpenThenEsc(screen, tool, "No leaves the dialog open");
    EXPECT_TRUE(QuitAfterSteps(headless));
    EXPECT_EQ(ReadFile(folder.path / name), FirstSector(plain)) << "the chosen file holds sector 1";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 1)
        << "and no other file was made";
  }
}

TEST(SavedFileChoice, ANameChosenInTheListIsReadByItsOwnBytes) {
  const MbrSector saved = SavedSector(0x3C);
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    tui::HistoryClearAll();
    TempFolder folder;
    const WorkingFolder inside(folder.path);
    WriteFile(folder.path / name, saved);
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& disk = headless.disk;
    WriteInstalledTrack(disk, {{0x06, 2000, "DOS"}});
    tui::HeadlessTerminal& screen = headless.terminal;
    headless.Start();
    bool confirmed = false;
    screen.PushAlt('t').PushChar('y');
    screen.Then([&] {
      ASSERT_TRUE(screen.Find("Enter name of saved bootsector"));
      ChooseTheOnlyFileInTheList(screen);
    });
    screen.Then([&] {
      EXPECT_FALSE(screen.Find("This is not a valid bootsector!"));
      // The saved table lacks the disk's one partition: a warning first.
      ASSERT_TRUE(screen.Find("partitions. Writing it drops"));
      screen.PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      ASSERT_TRUE(screen.Find("Click \"YES\" to write bootsector!"));
      confirmed = true;
      screen.PushChar('y');
    });
    screen.Then([&] { screen.PushKey(tui::Key::Enter); });  // the closing box
    ASSERT_TRUE(headless.Run());
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(FirstSector(disk), std::vector<std::uint8_t>(saved.begin(), saved.end()))
        << "sector 1 is the chosen file's";
  }
}

// Before, the history kept the typed "BOOTSECT.ORG": deinstallation then
// took the file of that name in the working folder, here a valid sector of
// another disk.
TEST(SavedFileChoice, TheHistoryLeadsDeinstallationBackToTheFileSavedInASubfolder) {
  tui::HistoryClearAll();
  TempFolder folder;
  const WorkingFolder inside(folder.path);
  fs::create_directory(folder.path / "sub");
  const MbrSector decoy = SavedSector(0x77);
  WriteFile(folder.path / kSavedBootSectorName, decoy);
  const fs::path savedFile = fs::canonical(folder.path) / "sub" / kSavedBootSectorName;

  HeadlessTool headless{kPlainDiskGeometry};
  MemoryDevice& disk = headless.disk;
  WritePlainDisk(disk, {0x06, 0x00, 0x00, 0x00});
  const std::vector<std::uint8_t> original = FirstSector(disk);
  tui::HeadlessTerminal& screen = headless.terminal;
  TrackModel& model = headless.track;
  headless.Start();
  bool deinstalled = false;
  // Install, saving the old sector by walking into sub/ in the list.
  screen.PushAlt('i').PushClick(kOldListX, kListY).PushChar('>').PushChar('o');
  screen.Then([&] {
    ASSERT_TRUE(screen.Find("Save Bootsector"));
    screen.PushAlt('f').PushKey(tui::Key::Down).PushKey(tui::Key::Enter);  // "sub/"
    screen.PushAlt('n').PushKey(tui::Key::Enter);                          // "BOOTSECT.ORG" there
  });
  screen.Then([&] {
    ASSERT_TRUE(screen.Find("Activate Boot-Manager now?"));
    EXPECT_EQ(ReadFile(savedFile), original);
    screen.PushChar('y');
  });
  // DeInstall, the file taken from the history.
  screen.Then([&] {
    ASSERT_TRUE(model.Installed);
    screen.PushAlt('t').PushChar('y');
  });
  screen.Then([&] {
    ASSERT_TRUE(screen.Find("Enter name of saved bootsector"));
    screen.PushKey(tui::Key::Down);
  });
  screen.Then([&] {
    EXPECT_TRUE(screen.Find(savedFile.string())) << "the history offers the full path";
    screen.PushKey(tui::Key::Enter).PushKey(tui::Key::Enter);
  });
  screen.Then([&] {
    ASSERT_TRUE(screen.Find("Click \"YES\" to write bootsector!"));
    screen.PushChar('y');
  });
  screen.Then([&] {
    deinstalled = screen.Find("TORVIK deinstall! Please reboot!").has_value();
    screen.PushKey(tui::Key::Enter);
  });
  ASSERT_TRUE(headless.Run());
  EXPECT_TRUE(deinstalled);
  EXPECT_EQ(FirstSector(disk), original) << "sector 1 is back as it was, not the other disk's";
  EXPECT_EQ(tui::HistoryEntries(kBootSectorHistoryId),
            std::vector<std::string>{savedFile.string()});
}

TEST(SavedWriteReport, SaysWhatBecameOfTheFile) {
  const std::string deep = "/srv/" + std::string(4080, 'd') + "/BOOTSECT.ORG";
  struct Case {
    SavedBootSectorWrite write;
    bool error;
    std::string text;
  };
  const Case cases[] = {
      {{true, "", "/srv/BOOTSECT.ORG"}, false, ""},
      {{false, "it is a FIFO, not a regular file", "/srv/pipe"},
       true,
       "Cannot write /srv/pipe: it is a FIFO, not a regular file."},
      {{true, "opening its folder to flush it: Permission denied", "/srv/wx/BOOTSECT.ORG"},
       false,
       "The old boot sector was saved to /srv/wx/BOOTSECT.ORG, but its folder could not be flushed "
       "(opening its folder to flush it: Permission denied): a power cut now could still undo the "
       "save."},
      // A path of 4 000 bytes gives way in the middle: start, file name and
      // reason stay, in two rows of the widest box.
      {{false, "replacing it: File name too long", deep},
       true,
       "Cannot write /srv/" + std::string(99, 'd') +
           ".../BOOTSECT.ORG: replacing it: File name too long."},
  };
  for (const Case& c : cases) {
    const SavedWriteReport report = SavedWriteReportOf(c.write);
    EXPECT_EQ(report.error, c.error) << c.write.file;
    EXPECT_EQ(report.text, c.text) << c.write.file.substr(0, 40);
  }
}

}  // namespace
}  // namespace torvik::testing
