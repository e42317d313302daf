// Ok of the install dialog headless on a disk without the boot manager: the
// saved boot sector, the warnings, the question, the writes and their
// failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shared_ui/commands.h"
#include "boot/boot_images.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "install/saved_boot_sector.h"
#include "tests/install/ui/install_dialog_fixture.h"
#include "tests/temp_folder.h"
#include "tui/commands.h"
#include "tui/history_store.h"
#include "tests/headless_tool.h"

namespace torvik::testing {
namespace {

using testing::HeadlessTool;

namespace fs = std::filesystem;

// Follows Ok from the file dialog through the warnings and the question to the disk writes, and
// checks what each answer or failure leaves on the disk. The input is queued first and handled
// during the run; images of the disk taken before and after are then compared by sector. Sector
// numbers in these comparisons start at 1, so first 2 and count 3 give bytes 512 to 2047, the
// three program sectors. Tests with several cases build a new HeadlessTool for each, so that disk,
// call log and faults start afresh.
std::vector<std::uint8_t> Sectors(const std::vector<std::uint8_t>& image, int first, int count) {
  return {image.begin() + (first - 1) * 512, image.begin() + (first - 1 + count) * 512};
}

// Clears "Save old table" by a click on the box.
void ClearSaveBox(tui::HeadlessTerminal& terminal) { terminal.PushClick(kCheckBoxX, kCheckBoxY); }

// How the saved boot sector is dealt with. BoxCleared brings no file dialog at all; the other four
// answer that dialog by Esc, by a usable path, by a path that cannot be created and by a device.
enum class FileChoice { BoxCleared, Cancelled, Written, Unwritable, Device };

TEST_F(InstallDialogTest, TheSavedBootSectorIsWrittenOnlyWhenChosenAndTheQuestionComesAnyway) {
  for (const FileChoice choice :
       {FileChoice::BoxCleared, FileChoice::Cancelled, FileChoice::Written, FileChoice::Unwritable,
        FileChoice::Device}) {
    SCOPED_TRACE(static_cast<int>(choice));
    // The history is shared by the whole process, not owned by a tool. Entries left by an earlier
    // case would spoil the checks below for an empty list and for exactly one entry.
    tui::HistoryClearAll();
    TempFolder folder;
    const fs::path target = folder.path / kSavedBootSectorName;
    HeadlessTool headless{kPlainDiskGeometry};
    MemoryDevice& plain = headless.disk;
    WritePlainDisk(plain, {0x06, 0x05, 0x00, 0x00});
    const std::vector<std::uint8_t> before(plain.Bytes().begin(), plain.Bytes().end());
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.PushAlt('i');
    screen.PushClick(kOldListX, kListY).PushChar('>');
    if (choice == FileChoice::BoxCleared) ClearSaveBox(screen);
    screen.PushChar('o');
    if (choice != FileChoice::BoxCleared) {
      screen.Then([&] {
        EXPECT_TRUE(screen.Find("Save Bootsector"));
        EXPECT_TRUE(screen.Find("Name"));
        EXPECT_TRUE(screen.Find("BOOTSECT.ORG"));
        if (choice == FileChoice::Cancelled) screen.PushKey(tui::Key::Esc);
        // The typed path must end up as the whole name, not be added to the name on offer: the
        // history is later compared with exactly this path.
        if (choice == FileChoice::Written)
          screen.PushText(target.string()).PushKey(tui::Key::Enter);
        // The kernel's sysfs lets no user create files in it, root included, so this failure does
        // not depend on who runs the tests.
        if (choice == FileChoice::Unwritable) {
          screen.PushText("/sys/BOOTSECT.ORG").PushKey(tui::Key::Enter);
        }
        if (choice == FileChoice::Device) screen.PushText("/dev/null").PushKey(tui::Key::Enter);
      });
    }
    // Opening and writing /dev/null would succeed and keep nothing, so this error has to come from
    // the kind of file and not from a failed write. The error box takes a step of its own; without
    // it the next step would look for the question too early.
    if (choice == FileChoice::Device) {
      screen.Then([&] {
        EXPECT_TRUE(screen.Find("Cannot write /dev/null: it is a")) << "the error names the file";
        EXPECT_TRUE(screen.Find("character device, not a regular")) << "and why";
        EXPECT_TRUE(screen.Find("Error"));
        screen.PushKey(tui::Key::Enter);
      });
    }
    if (choice == FileChoice::Unwritable) {
      screen.Then([&] {
        EXPECT_TRUE(screen.Find("/sys/BOOTSECT.ORG")) << "the error names the file";
        EXPECT_TRUE(screen.Find("Permission")) << "and the reason";
        EXPECT_TRUE(screen.Find("Error"));
        screen.PushKey(tui::Key::Enter);
      });
    }
    // All five choices meet here: a cancelled or failed save does not stop the installation from
    // being offered. The target exists only after Written, since the two failing cases type other
    // paths.
    screen.Then([&] {
      EXPECT_FALSE(screen.Find("Save Bootsector"));
      EXPECT_TRUE(screen.Find("Activate Boot-Manager now?"));
      EXPECT_EQ(fs::exists(target), choice == FileChoice::Written);
      screen.PushChar('n');
    });
    ExpectDialogOpenThenEsc(screen, tool, "No leaves the dialog open");
    EXPECT_TRUE(QuitAfterSteps(headless));
    EXPECT_EQ(std::vector<std::uint8_t>(plain.Bytes().begin(), plain.Bytes().end()), before)
        << "No writes nothing to the disk";
    // The name taken goes into the history list that deinstallation offers.
    EXPECT_EQ(tui::HistoryEntries(kBootSectorHistoryId).empty(),
              choice == FileChoice::BoxCleared || choice == FileChoice::Cancelled);
    if (choice == FileChoice::Written) {
      EXPECT_EQ(tui::HistoryEntries(kBootSectorHistoryId),
                std::vector<std::string>{target.string()});
      EXPECT_EQ(ReadFile(target), Sectors(before, 1, 1)) << "the file holds sector 1 as it was";
      // One entry in the folder means that no helper file was left beside the saved sector.
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 1);
    }
  }
}

TEST_F(InstallDialogTest, NoThenOkAgainBuildsTheSameAndYesWritesItProgramFirst) {
  WritePlainDisk(disk, {0x06, 0x05, 0x07, 0x00});
  const std::vector<std::uint8_t> before = Image();
  Start();
  OpenInstall();
  MbrSector firstBuild{};
  terminal.Then([&] {
    MoveRows({2, 0});  // slot 3, then slot 1
    terminal.PushChar('o');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Save Bootsector"));
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] {
    // This disk gives no separate warning. The box with this title is already the question, so 'n'
    // declines the installation.
    EXPECT_TRUE(Shows("Warning"));
    terminal.PushChar('n');
  });
  // Declining keeps the built sector in NewMbr alone. The buffers that mirror the disk must stay
  // as read, because the next Ok builds from them again.
  terminal.Then([&] {
    firstBuild = track.NewMbr;
    EXPECT_EQ(Image(), before);
    EXPECT_TRUE(std::equal(track.CurrentMbr.begin(), track.CurrentMbr.end(), before.begin()))
        << "the current buffer keeps the sector as it was read";
    EXPECT_TRUE(std::all_of(track.Program.begin(), track.Program.end(), [](auto b) {
      return b == 0;
    })) << "and the program-sector buffer what the disk holds";
    // From here on the log holds only the second Ok and the close, so the list of writes checked
    // at the end belongs to the installation.
    faults.ClearLog();
    terminal.PushClick(kOkX, kBottomButtonsY);  // the button this time
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Save Bootsector")) << "the second Ok offers the file again";
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] {
    // If the second Ok built on the result of the first instead of on the sector as read, the two
    // could differ.
    EXPECT_EQ(track.NewMbr, firstBuild) << "the second Ok builds what the first built";
    terminal.PushChar('y');
  });
  terminal.Then([&] {
    EXPECT_EQ(Dialog(), nullptr);
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());

  // The expected sectors come from the same builders, called directly on the old sector 1. The
  // slots are listed in the order of the moves, 3 and then 1, not by number. BuildMenuProgram
  // takes the new sector 1 as input, so it has to run second.
  MbrSector current{};
  std::copy_n(before.begin(), kSectorSize, current.begin());
  const std::vector<int> chosen = {3, 1};
  MbrSector expectedMbr{};
  BuildNewMbr(MbrLoader, current, chosen, expectedMbr);
  ProgramSectors expectedProgram{};
  BuildMenuProgram(BootMenuProgram, expectedMbr, expectedProgram);
  const auto after = Image();
  EXPECT_EQ(firstBuild, expectedMbr);
  EXPECT_TRUE(std::ranges::equal(Sectors(after, 1, 1), expectedMbr));
  EXPECT_TRUE(std::ranges::equal(Sectors(after, 2, 3), expectedProgram));
  // Bytes from 2048 on, sector 5 and everything after it, must be untouched.
  EXPECT_TRUE(std::equal(before.begin() + 4 * 512, before.end(), after.begin() + 4 * 512));

  std::vector<std::uint8_t> writes;
  for (const TransferCall& call : faults.Calls()) {
    if (call.op == TransferOp::Write) writes.push_back(call.sectorByte);
  }
  // The three program sectors go out as one transfer, logged by its first sector. Sector 1 comes
  // last, so that it never starts a menu that has not been written yet.
  EXPECT_EQ(writes, (std::vector<std::uint8_t>{kProgramFirstSector, kMbrSectorNumber}));
  EXPECT_TRUE(app->Installed());
  const auto primary = Items(app->PrimaryList);
  ASSERT_EQ(primary.size(), 2u);
  // The list follows the order of the moves: slot 3 stands before slot 1.
  EXPECT_NE(primary[0].find("HPFS/NTFS AS  HPFS/NTFS"), std::string::npos) << primary[0];
  EXPECT_NE(primary[1].find("BIGDOS AS  BIGDOS"), std::string::npos) << primary[1];
  EXPECT_TRUE(app->CommandEnabled(cmEdit));
  EXPECT_TRUE(app->CommandEnabled(cmRemove));
}

TEST_F(InstallDialogTest, InputEndingAtTheQuestionWritesNothingAndStillCloses) {
  WritePlainDisk(disk, {0x06, 0x00, 0x00, 0x00});
  const std::vector<std::uint8_t> before = Image();
  Start();
  OpenInstall();
  int bells = 0;
  terminal.PushClick(kOldListX, kListY).PushChar('>');
  ClearSaveBox(terminal);
  terminal.PushChar('o');
  // The last step pushes nothing, so the input ends while the question is still open. That must
  // count as a refusal and still run the close, heard as one more beep.
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Activate Boot-Manager now?"));
    bells = terminal.BellCount();
  });
  EXPECT_TRUE(RunToEndOfInput()) << "the input ran out";
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(terminal.BellCount(), bells + 1) << "the close ran";
  EXPECT_FALSE(app->Installed());
  for (const TransferCall& call : faults.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
}

struct FailureCase {
  const char* what;
  std::uint8_t failingSector;  // the write that fails
  const char* report;
  // Only the first write of the sector fails, landing all the same, as when
  // its flush fails; otherwise every write of it is refused.
  bool lands;
  // A piece of the same error box that tells the user what state the disk is left in.
  const char* consequence;
  // Whether sectors 2 to 4 differ from the old ones at the end, after any attempt to put them
  // back.
  bool programLands;
  std::vector<std::uint8_t> writes;  // sectors written, repeats of one transfer as one
};

// Two sectors can fail, each in two ways. A refused write changes nothing; one that lands but
// reports an error has changed the disk and has to be undone. In the last case the writes run 2,
// 1, 1, 2: program, sector 1, then sector 1 and the program put back, which is 2, 1, 2 with
// repeats joined.
TEST_F(InstallDialogTest, AFailedWriteIsReportedAndTheCloseShowsWhatTheDiskHolds) {
  const FailureCase cases[] = {
      {"sectors 2 to 4",
       kProgramFirstSector,
       "Writing sectors 2 to 4 failed:",
       false,
       "they may hold the new boot",
       false,
       {kProgramFirstSector}},
      {"sectors 2 to 4, flush failed",
       kProgramFirstSector,
       "Writing sectors 2 to 4 failed:",
       true,
       "was not written",
       false,
       {kProgramFirstSector}},
      // Sector 1 cannot be put back either: the new menu stays beside it.
      {"sector 1",
       kMbrSectorNumber,
       "Writing sector 1 failed:",
       false,
       "putting it back",
       true,
       {kProgramFirstSector, kMbrSectorNumber}},
      {"sector 1, flush failed",
       kMbrSectorNumber,
       "Writing sector 1 failed:",
       true,
       "were put back as",
       false,
       {kProgramFirstSector, kMbrSectorNumber, kProgramFirstSector}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessTool headless{kPlainDiskGeometry};
    MemoryDevice& plain = headless.disk;
    WritePlainDisk(plain, {0x06, 0x00, 0x00, 0x00});
    const std::vector<std::uint8_t> before(plain.Bytes().begin(), plain.Bytes().end());
    FaultInjectingDevice& device = headless.faults;
    FaultRule rule;
    rule.match.op = TransferOp::Write;
    rule.match.sectorByte = c.failingSector;
    rule.status = BiosStatus::kWriteProtected;
    rule.passThrough = c.lands;
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.PushAlt('i');
    screen.PushClick(kOldListX, kListY).PushChar('>');
    ClearSaveBox(screen);
    screen.PushChar('o');
    // The fault is set up only now because its ordinal counts from the transfers made so far. The
    // comparison adds 0 or 1: with a count of n, the program is transfer n and sector 1 is n + 1.
    // Only that one write fails, so the writes that put the old sectors back get through. Without
    // an ordinal the rule meets every write of the sector.
    screen.Then([&] {
      // Transfers from here on are the installation's.
      if (c.lands)
        rule.match.ordinal = device.TransferCount() + (c.failingSector == kMbrSectorNumber);
      device.AddFault(rule);
      screen.PushChar('y');
    });
    screen.Then([&] {
      EXPECT_TRUE(screen.Find(c.report)) << screen.RowText(10) << "\n" << screen.RowText(11);
      EXPECT_TRUE(screen.Find(c.consequence)) << screen.RowText(10) << "\n" << screen.RowText(11);
      EXPECT_TRUE(screen.Find("Error"));
      screen.PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      EXPECT_EQ(dynamic_cast<InstallDialog*>(tool.Desktop().Current()), nullptr)
          << "the dialog ends after the report";
      screen.PushAlt('x');
    });
    ASSERT_TRUE(headless.Run());
    EXPECT_FALSE(tool.Terminating());
    const std::vector<std::uint8_t> after(plain.Bytes().begin(), plain.Bytes().end());
    // Holds for all four cases, also where the new sector 1 had landed: it was written back.
    EXPECT_EQ(Sectors(after, 1, 1), Sectors(before, 1, 1)) << "the old loader stays in force";
    EXPECT_EQ(Sectors(after, 2, 3) != Sectors(before, 2, 3), c.programLands);
    std::vector<std::uint8_t> writes;
    for (const TransferCall& call : device.Calls()) {
      // Only neighbours are joined. A second write of sector 2 right after the first counts once,
      // but one that follows sector 1 is a new entry.
      if (call.op == TransferOp::Write && (writes.empty() || writes.back() != call.sectorByte)) {
        writes.push_back(call.sectorByte);
      }
    }
    EXPECT_EQ(writes, c.writes) << "sector 1 only after the program arrived";
    EXPECT_FALSE(tool.Installed()) << "the new menu beside the old sector 1 is no installation";
  }
}

TEST_F(InstallDialogTest, AReadFailingInTheCloseIsReported) {
  WritePlainDisk(disk, {0x06, 0x00, 0x00, 0x00});
  Start();
  OpenInstall();
  // The fault is added with the dialog open, so that start-up can still read sector 1. It has no
  // ordinal and meets every later read of that sector.
  terminal.Then([&] {
    FaultRule rule;
    rule.match.op = TransferOp::Read;
    rule.match.sectorByte = kMbrSectorNumber;
    faults.AddFault(rule);
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Reading sector 1 failed:"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
  // LastRead must hold a result before its status can be looked at; a failed read is recorded
  // there too.
  ASSERT_TRUE(track.LastRead);
  EXPECT_NE(track.LastRead->MbrStatus, 0);
}

struct WarningCase {
  const char* what;
  bool signature;
  bool foreign;
  // One entry for each box that must come up before the question. An empty list means that the
  // question is the first box.
  std::vector<const char*> shown;  // fragments of the warnings, in order
};

TEST_F(InstallDialogTest, WarningsComeBeforeTheQuestionOnTheRightDisksOnly) {
  const WarningCase cases[] = {
      {"nothing to lose", false, false, {}},
      {"disk signature", true, false, {"1B8h"}},
      {"another loader behind sector 1", false, true, {"e.g."}},
      {"both", true, true, {"1B8h", "e.g."}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessTool headless{kPlainDiskGeometry};
    MemoryDevice& plain = headless.disk;
    WritePlainDisk(plain, {0x06, 0x00, 0x00, 0x00});
    // One byte other than zero is enough for either warning. Sector(2) counts from zero and is
    // disk sector 3, one of the three that the menu program would overwrite.
    if (c.signature) plain.Sector(0)[kDiskSignatureOffset] = 0x12;
    if (c.foreign) plain.Sector(2)[100] = 0x90;
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.PushAlt('i');
    screen.PushClick(kOldListX, kListY).PushChar('>');
    ClearSaveBox(screen);
    screen.PushChar('o');
    for (const char* fragment : c.shown) {
      // The pointer is copied because the loop variable is gone when the step runs; the text it
      // points to is a literal and stays valid.
      screen.Then([&, fragment] {
        EXPECT_TRUE(screen.Find(fragment)) << fragment;
        EXPECT_TRUE(screen.Find("Warning"));
        EXPECT_FALSE(screen.Find("Activate Boot-Manager now?"));
        screen.PushKey(tui::Key::Enter);
      });
    }
    // A warning too many would be caught here, since its box would stand where the question is
    // expected.
    screen.Then([&] {
      EXPECT_FALSE(screen.Find("1B8h"));
      EXPECT_FALSE(screen.Find("e.g."));
      EXPECT_TRUE(screen.Find("Activate Boot-Manager now?"));
      // Esc has to act as No and return to the dialog, which the next step checks.
      screen.PushKey(tui::Key::Esc);
    });
    ExpectDialogOpenThenEsc(screen, tool, "Esc at the question leaves the dialog open");
    EXPECT_TRUE(QuitAfterSteps(headless));
  }
}

}  // namespace
}  // namespace torvik::testing
