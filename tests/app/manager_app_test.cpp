// The application headless: keys and clicks into the real ManagerApp, the
// screen, the lists, the command states and the disk read back.

#include "app/manager_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shared_ui/commands.h"
#include "tests/doubles/fault_device.h"
#include "tests/headless_tool.h"
#include "tests/list_items.h"
#include "tests/track_fixture.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/palette.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik {
namespace {

using testing::HeadlessTool;

using testing::FixtureEntry;
using testing::Items;
using testing::kSmallDisk;
using testing::WriteInstalledTrack;
using testing::WritePlainTrack;

// Screen cells of the main window's controls (the window starts in row 1).
constexpr int kPrimaryLabelX = 3, kPrimaryLabelY = 2;
// Clicks are sent by screen cell and not by control, so this pair and the two beside it must
// follow each change of the window's layout. A stale pair would send the click to some other view.
constexpr int kExitButtonX = 70, kExitButtonY = 21;
// The first item of the install dialog's left list (the dialog starts in row 6).
constexpr int kInstallOldListX = 4, kInstallOldListY = 9;

// cmQuit is left out here because these are the commands tested together on an installed disk; the
// test without a signature checks cmQuit by itself.
constexpr tui::Command kToolCommands[] = {cmAdd,   cmEdit,    cmRemove,    cmReload,  cmSave,
                                          cmDummy, cmInstall, cmDeinstall, cmOverview};

// Tests write the disk first, then call Start, queue keys and steps, and call Run. Steps given to
// Then wait until the queued input has been used up, so a step usually ends by pushing the input
// that leads to the next one, and the last step pushes the exit key.
class ManagerAppTest : public testing::HeadlessToolTest {
 protected:
  // k counts from 1. The click on the label hands the focus to the list and k - 1 Downs follow, so
  // k = 3 sends two of them and ends on index 2. The Downs are relative: the list must stand on
  // its first item beforehand.
  void FocusPrimaryEntry(int k) {
    terminal.PushClick(kPrimaryLabelX, kPrimaryLabelY);
    for (int i = 1; i < k; ++i) terminal.PushKey(tui::Key::Down);
  }
};

// Several tests depend on the number and order of these entries. Removing entry 2, for example,
// must bring the third name to index 1 of the list.
const std::vector<FixtureEntry> kThreeEntries = {
    {0x06, 2000, "MS-DOS 6.22"}, {0x07, 4000, "Windows NT"}, {0x83, 8000, "Linux"}};

// The command states and the screen are checked while the tool runs; the lists and the geometry
// are read after Run has returned, which works because the application object outlives its event
// loop.
TEST_F(ManagerAppTest, InstalledDiskEnablesEverythingAndFillsBothLists) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start();
  terminal.Then([&] {
    for (tui::Command c : kToolCommands) EXPECT_TRUE(app->CommandEnabled(c)) << c;
    EXPECT_TRUE(Shows("Linux"));
    EXPECT_TRUE(Shows("Alt-X Exit"));
    EXPECT_TRUE(Shows("Torvik"));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
  EXPECT_TRUE(app->Installed());
  EXPECT_EQ(Items(app->PrimaryList).size(), 3u);
  // The boot list has one item for each of the four slots of the partition table, so it shows four
  // although the menu holds three entries.
  EXPECT_EQ(Items(app->BootList).size(), 4u);
  EXPECT_EQ(app->MainWindow->Current(), app->BootList);
  EXPECT_EQ(geometry.MaxCylinder, kSmallDisk.MaxCylinder);
  EXPECT_EQ(geometry.MaxSector, kSmallDisk.MaxSector);
}

// The first two byte pairs each have one nonzero byte, and the third pair holds both of these
// values in exchanged places. None of the three may count as an installed boot manager.
TEST_F(ManagerAppTest, WithoutSignatureOnlyInstallOverviewAndExitAreEnabled) {
  struct Case {
    std::uint8_t byte0, byte1;
  };
  for (const Case c : {Case{0xB8, 0x00}, Case{0x00, 0x03}, Case{0x03, 0xB8}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.byte0) << " " << int(c.byte1));
    // Each case builds a whole tool of its own, so that no disk content, focus or command state
    // passes from one case to the next. The fixture's own tool is not started here.
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    WritePlainTrack(plain, c.byte0, c.byte1);
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    screen.Then([&] {
      for (tui::Command off : {cmAdd, cmEdit, cmRemove, cmReload, cmSave, cmDummy, cmDeinstall})
        EXPECT_FALSE(tool.CommandEnabled(off)) << off;
      for (tui::Command on : {cmInstall, cmOverview, tui::cmQuit})
        EXPECT_TRUE(tool.CommandEnabled(on)) << on;
      const auto edit = screen.Find("Edit");
      // The position must exist before it is dereferenced. Inside a step, ASSERT leaves just the
      // lambda, so on a failure the Alt-X below is not pushed either.
      ASSERT_TRUE(edit);
      // The colour of the first letter shows that the disabled state has reached the screen and
      // not just the command set.
      EXPECT_EQ(screen.Attr(edit->x, edit->y), tui::palette::kButtonDisabled);
      screen.PushAlt('x');
    });
    ASSERT_TRUE(headless.Run());
    EXPECT_FALSE(tool.Installed());
    EXPECT_TRUE(Items(tool.PrimaryList).empty());
    // The partition table is read whether or not the boot manager is there, so the boot list is
    // filled while the primary list stays empty.
    const auto boot = Items(tool.BootList);
    ASSERT_EQ(boot.size(), 4u);
    EXPECT_NE(boot[0].find(" BIGDOS"), std::string::npos);
    EXPECT_NE(boot[1].find(" EXTENDED"), std::string::npos);
  }
}

TEST_F(ManagerAppTest, TabWalksButtonsAndListsInInsertionOrder) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start();
  // Gives an empty string when the focused view is not a button, so a wrong focus fails the
  // comparison instead of dereferencing null. The tildes in a title enclose its hot letter.
  auto focusedButtonTitle = [&]() -> std::string {
    auto* button = dynamic_cast<tui::Button*>(app->MainWindow->Current());
    return button ? button->Title() : "";
  };
  terminal.Then([&] {
    EXPECT_EQ(app->MainWindow->Current(), app->BootList);
    terminal.PushKey(tui::Key::Tab);
  });
  terminal.Then([&] {
    EXPECT_EQ(focusedButtonTitle(), "~A~dd") << "Tab wraps from the last control to the first";
    // The first ShiftTab wraps back from Add to the boot list, the second goes on to the primary
    // list. One more then reaches Exit, so the order ends with Exit, primary list, boot list.
    terminal.PushKey(tui::Key::ShiftTab).PushKey(tui::Key::ShiftTab);
  });
  terminal.Then([&] {
    EXPECT_EQ(app->MainWindow->Current(), app->PrimaryList);
    terminal.PushKey(tui::Key::ShiftTab);
  });
  terminal.Then([&] {
    EXPECT_EQ(focusedButtonTitle(), "E~x~it");
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// The box is opened three times and closed in a different way each time. Checking that its text is
// gone before it is opened again keeps a box that never closed from passing as a new one.
TEST_F(ManagerAppTest, AboutOpensByF10AndByClickAndClosesByEnterEscAndButton) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start();
  terminal.PushKey(tui::Key::F10);
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Management Tool for Orvale-Boot-Manager"));
    EXPECT_TRUE(Shows("Release 1.00"));
    EXPECT_TRUE(Shows("TORVIK"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Release 1.00"));
    // Row 0 lies above the main window, which starts in row 1, so this click cannot hit one of the
    // window's controls.
    terminal.PushClick(3, 0);
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Release 1.00"));
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Release 1.00"));
    terminal.PushKey(tui::Key::F10);
  });
  // The sums give screen cell (38, 17). The 4 moves the click from the button's left edge into the
  // button, and the 1 is the screen row above the desktop, from which the dialog's position is
  // counted.
  terminal.Then([&] {
    // The OK button: dialog at (16, 5) of the desktop, button at (18, 11).
    terminal.PushClick(16 + 18 + 4, 1 + 5 + 11);
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Release 1.00"));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(ManagerAppTest, ExitButtonAndAltXEndTheTool) {
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Exit button" : "Alt-X");
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    WriteInstalledTrack(plain, kThreeEntries);
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    if (byButton) {
      screen.PushClick(kExitButtonX, kExitButtonY);
    } else {
      screen.PushAlt('x');
    }
    ASSERT_TRUE(headless.Run());
    // Terminating would be set if the scripted input had run out. That it is false shows that the
    // loop was ended by the button or the key.
    EXPECT_FALSE(tool.Terminating());
  }
}

// entries says how many of the prepared systems go into the menu, and k is the entry to remove,
// counted from 1.
struct RemoveCase {
  int entries;
  int k;
  char answer;  // 'y', 'n' or 'c' (Esc)
};

// The expected buffers come from calling RemoveBootEntry on a copy of the model taken just before
// the command. The test thus checks that the tool passes the right entry and count, and that an
// answer other than yes leaves everything as it was.
TEST_F(ManagerAppTest, RemoveTakesTheFocusedEntryOnlyAfterYes) {
  // Each entry has its own size and name, such as 300 and "System 3", so the removal of a wrong
  // neighbour shows up in both the buffers and the list.
  const std::vector<FixtureEntry> thirteen = [] {
    std::vector<FixtureEntry> e;
    for (int i = 1; i <= 13; ++i)
      e.push_back({0x06, std::uint32_t(100 * i), "System " + std::to_string(i)});
    return e;
  }();
  // The cases remove the last of four, one from the middle, the last of thirteen and the only one,
  // then refuse by No and by Esc.
  const RemoveCase cases[] = {
      {4, 4, 'y'}, {4, 2, 'y'}, {13, 13, 'y'}, {1, 1, 'y'}, {4, 2, 'n'}, {4, 2, 'c'},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "entry " << c.k << " of " << c.entries << ", answer " << c.answer);
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    WriteInstalledTrack(plain,
                        std::vector<FixtureEntry>(thirteen.begin(), thirteen.begin() + c.entries));
    tui::HeadlessTerminal& screen = headless.terminal;
    TrackModel& model = headless.track;
    ManagerApp& tool = headless.Start();

    // These live outside the steps because one step fills them by reference and the checks after
    // Run still read them.
    TrackModel expected;
    std::vector<std::string> itemsBefore;
    tui::CommandSet commandsBefore;
    screen.PushAlt('l');  // Reload first, so that Remove's enabling shows
    screen.PushClick(kPrimaryLabelX, kPrimaryLabelY);
    for (int i = 1; i < c.k; ++i) screen.PushKey(tui::Key::Down);
    screen.Then([&] {
      // The copies are taken before Alt-R is pushed, so they hold the state after the Reload and
      // before the removal.
      expected = model;
      itemsBefore = Items(tool.PrimaryList);
      commandsBefore = tool.EnabledCommands();
      EXPECT_FALSE(tool.CommandEnabled(cmSave));
      EXPECT_EQ(tool.PrimaryList->Focused(), c.k - 1);
      screen.PushAlt('r');
    });
    screen.Then([&] {
      EXPECT_TRUE(screen.Find("Are you sure to remove partition?"));
      EXPECT_TRUE(screen.Find("Confirm"));
      // 'c' is just a mark in the table of cases; typed as a letter it would not be the Esc that
      // is meant.
      if (c.answer == 'c') {
        screen.PushKey(tui::Key::Esc);
      } else {
        screen.PushChar(c.answer);
      }
    });
    screen.Then([&] { screen.PushAlt('x'); });
    ASSERT_TRUE(headless.Run());

    auto items = Items(tool.PrimaryList);
    // A refused removal must leave the list, both buffers and the whole command set equal to the
    // copies, and the checks for a removal below do not apply to it.
    if (c.answer != 'y') {
      EXPECT_EQ(items, itemsBefore);
      EXPECT_EQ(model.CurrentMbr, expected.CurrentMbr);
      EXPECT_EQ(model.Program, expected.Program);
      EXPECT_TRUE(tool.EnabledCommands() == commandsBefore);
      continue;
    }
    RemoveBootEntry(expected, c.k, c.entries);
    EXPECT_EQ(model.CurrentMbr, expected.CurrentMbr);
    EXPECT_EQ(model.Program, expected.Program);
    // k counts from 1 and the vector from 0: for k = 2 the item at index 1 goes and the later ones
    // move up.
    itemsBefore.erase(itemsBefore.begin() + (c.k - 1));
    EXPECT_EQ(items, itemsBefore);
    // The focus returns to the first item wherever the removed entry stood, even after entry 13 of
    // 13. An emptied list reports 0 as well.
    EXPECT_EQ(tool.PrimaryList->Focused(), 0);
    // Only the commands that Remove names change; every other keeps its state.
    tui::CommandSet expectedCommands = commandsBefore;
    // With the only entry gone there is nothing left to edit or remove. Save must still come on,
    // because the emptied menu is itself a change to be written.
    if (c.entries == 1) {
      expectedCommands.Disable(tui::CommandSet{cmEdit, cmRemove});
    } else {
      expectedCommands.Enable(cmRemove);
    }
    expectedCommands.Enable(tui::CommandSet{cmReload, cmSave});
    // The whole sets are compared, so a command that changes without being named above fails the
    // test too.
    EXPECT_TRUE(tool.EnabledCommands() == expectedCommands);
    EXPECT_EQ(tool.CommandEnabled(cmRemove), c.entries > 1);
    EXPECT_EQ(tool.CommandEnabled(cmEdit), c.entries > 1);
    EXPECT_TRUE(tool.CommandEnabled(cmSave));
  }
}

// A menu saved without entries still lists entry 1; removing that entry
// too must leave a menu that the boot menu can draw: closed by its bottom
// frame on line 1, not by a zero in place of the frame.
TEST_F(ManagerAppTest, RemovingTheListedEntryOfAnEmptyMenuKeepsTheBottomFrame) {
  WriteInstalledTrack(disk, {kThreeEntries[0]});
  Start();
  FocusPrimaryEntry(1);
  // This first round empties the menu, saves it and reads it back. Save reacts because the removal
  // has changed the buffers, and the step below then meets the menu as it came from the disk.
  terminal.PushAlt('r');
  terminal.PushChar('y');
  terminal.PushAlt('s');
  terminal.PushAlt('l');
  terminal.Then([&] {
    ASSERT_EQ(Items(app->PrimaryList).size(), 1u) << "entry 1 is always listed";
    EXPECT_TRUE(app->CommandEnabled(cmRemove));
    // Input pushed here follows the check; pushed outside a step it would
    // come before it.
    FocusPrimaryEntry(1);
    terminal.PushAlt('r');
    terminal.PushChar('y');
    terminal.PushAlt('s');
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
  const std::vector<std::uint8_t> image = Image();
  ProgramSectors program{};
  // The program starts right behind sector 1. It is taken from the disk image and not from the
  // model, so the checks below see what the second Save really wrote.
  std::copy_n(image.begin() + kSectorSize, kProgramSize, program.begin());
  const auto line1 = MenuLine(program, 1);
  EXPECT_EQ(line1[kLineFrameLeft], kFrameBottomLeft) << "line 1 is the bottom frame";
  EXPECT_EQ(line1[kLineFrameRight], kFrameBottomRight);
  EXPECT_EQ(line1[kLineTerminator], 0);
  EXPECT_EQ(MenuLine(program, 2)[kLineFrameLeft], 0) << "the menu ends behind its frame";
}

TEST_F(ManagerAppTest, PlainHotLettersPressEnabledButtonsOnly) {
  // Without the boot manager, Save and Remove are disabled: neither their
  // letters nor Alt with them may write or change anything.
  WritePlainTrack(disk, 0x00, 0x00);
  const std::vector<std::uint8_t> before = Image();
  Start();
  // Each letter is sent both plain and with Alt, since the two ways of pressing a button must both
  // respect its disabled state.
  terminal.PushChar('s').PushAlt('s').PushChar('r').PushAlt('r');
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Are you sure to remove partition?"));
    terminal.PushChar('o');             // Overview is enabled: its letter reaches it
    terminal.PushKey(tui::Key::Enter);  // the focused list: no button is the default
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Confirm"));
    terminal.PushChar('x');  // Exit by its plain letter
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Image(), before);
  // An unchanged image alone would not reveal a write that put the same bytes back; the log of
  // transfers does.
  for (const TransferCall& call : faults.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
}

TEST_F(ManagerAppTest, SaveWritesExactlySectorsOneToFourAndReloadReadsThemBack) {
  WriteInstalledTrack(disk, kThreeEntries);
  const std::vector<std::uint8_t> before = Image();
  Start();
  // Entry 2 is the middle one, so the entry behind it has to move up and the reloaded list shows
  // whether it did.
  FocusPrimaryEntry(2);
  terminal.PushAlt('r');
  terminal.PushChar('y');
  terminal.PushAlt('s');
  terminal.Then([&] {
    EXPECT_FALSE(app->CommandEnabled(cmSave));
    EXPECT_TRUE(app->CommandEnabled(cmDeinstall));
    const std::vector<std::uint8_t> after = Image();
    // The disk must equal the model's buffers: sector 1 is bytes 0 to 511 and the program follows
    // from byte 512.
    EXPECT_TRUE(std::equal(track.CurrentMbr.begin(), track.CurrentMbr.end(), after.begin()));
    EXPECT_TRUE(std::equal(track.Program.begin(), track.Program.end(), after.begin() + 512));
    // Sectors 1 to 4 take up 4 * 512 = 2048 bytes, so the comparison with the old image starts at
    // byte 2048 and runs to the end of the disk.
    EXPECT_TRUE(std::equal(before.begin() + 4 * 512, before.end(), after.begin() + 4 * 512))
        << "nothing beyond sector 4 changes";
    EXPECT_NE(before, after);
    terminal.PushAlt('l');
  });
  terminal.Then([&] {
    const auto items = Items(app->PrimaryList);
    ASSERT_EQ(items.size(), 2u);
    // Linux stood at index 2 before the removal. Finding it at index 1 after the Reload proves
    // that the shortened menu was saved.
    EXPECT_NE(items[1].find("Linux"), std::string::npos);
    // Right after a Reload the buffers match the disk, so Reload and Save are off until something
    // changes, while Edit and Remove remain on because entries are listed.
    EXPECT_FALSE(app->CommandEnabled(cmReload));
    EXPECT_FALSE(app->CommandEnabled(cmSave));
    EXPECT_TRUE(app->CommandEnabled(cmEdit));
    EXPECT_TRUE(app->CommandEnabled(cmRemove));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(ManagerAppTest, RemovingTheOnlyEntryThenSaveAndReloadListsOneItemAgain) {
  WriteInstalledTrack(disk, {{0x06, 2000, "DOS"}});
  Start();
  FocusPrimaryEntry(1);
  terminal.PushAlt('r');
  terminal.PushKey(tui::Key::Enter);  // Yes is the default button
  terminal.Then([&] {
    EXPECT_TRUE(Items(app->PrimaryList).empty());
    EXPECT_FALSE(app->CommandEnabled(cmEdit));
    EXPECT_FALSE(app->CommandEnabled(cmRemove));
    terminal.PushAlt('s');
    terminal.PushAlt('l');
  });
  terminal.Then([&] {
    const auto items = Items(app->PrimaryList);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], "         0 KB unused AS " + std::string(40, '\xCD'));
    EXPECT_TRUE(app->CommandEnabled(cmEdit));
    EXPECT_TRUE(app->CommandEnabled(cmRemove));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// A start-up read that fails takes neither buffer, not even the sectors
// that were read: the tool then sees no boot manager, and Save stays off.
TEST_F(ManagerAppTest, StartupReadFailureIsShownAndNothingCanBeSaved) {
  WriteInstalledTrack(disk, kThreeEntries);
  // Only reads that start at sector 1 fail. Sectors 2 to 4 can still be read, which is what makes
  // the check of Installed below meaningful.
  faults.AddFault({.match = {.op = TransferOp::Read, .sectorByte = 1}});
  const std::vector<std::uint8_t> before = Image();
  Start();
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Reading sector 1 failed"));
    EXPECT_TRUE(Shows("not found (04h)"));
    EXPECT_TRUE(Shows("Boottable")) << "the main window is up behind the box";
    EXPECT_TRUE(Shows("Error"));
    // Enter closes the error box first; otherwise Alt-S would go to the box and say nothing about
    // the Save command of the main window.
    terminal.PushKey(tui::Key::Enter);
    terminal.PushAlt('s');
  });
  terminal.Then([&] {
    EXPECT_FALSE(app->Installed()) << "the menu program read alone is not taken";
    EXPECT_TRUE(Items(app->PrimaryList).empty());
    EXPECT_FALSE(app->CommandEnabled(cmSave));
    EXPECT_FALSE(Shows("Error"));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Image(), before);
  for (const TransferCall& call : faults.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
  // The first transfer is the failing read of sector 1, and it must be tried the full number of
  // times before the error is shown.
  EXPECT_EQ(faults.AttemptsPerTransfer().front(), kTransferAttempts);
}

// A disk whose sectors 2 to 4 cannot be read (an image of one sector, a bad
// sector) still shows its partition table, and nothing can be written.
TEST_F(ManagerAppTest, StartupShowsTheTableOfADiskWhoseMenuSectorsFail) {
  WritePlainTrack(disk, 0, 0);
  // The fault stays in force for the whole test, so each later read of the track fails at the same
  // place.
  faults.AddFault({.match = {.op = TransferOp::Read, .sectorByte = 2}});
  const std::vector<std::uint8_t> before = Image();
  Start();
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Reading sectors 2 to 4 failed"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_FALSE(app->Installed());
    // Sector 1 was read, so its table is shown although the menu sectors are missing. In the
    // opposite case, with sector 1 failing, neither part is taken.
    const auto boot = Items(app->BootList);
    ASSERT_EQ(boot.size(), 4u);
    EXPECT_NE(boot[0].find(" BIGDOS"), std::string::npos);
    EXPECT_NE(boot[1].find(" EXTENDED"), std::string::npos);
    terminal.PushAlt('i');
    terminal.PushClick(kInstallOldListX, kInstallOldListY).PushChar('>').PushChar('o');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("The last read of")) << "Install builds on nothing unread";
    EXPECT_TRUE(Shows("boot manager cannot"));
    terminal.PushKey(tui::Key::Enter);
    // Enter closes the refusal and Esc the install dialog beneath it. Closing that dialog reads
    // the track again, and the fault, still set, brings back the first message.
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Reading sectors 2 to 4 failed")) << "the close reads the track again";
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    // The second failed read must not empty the boot list that the first one left filled.
    EXPECT_NE(Items(app->BootList)[0].find(" BIGDOS"), std::string::npos);
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Image(), before);
  for (const TransferCall& call : faults.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
}

TEST_F(ManagerAppTest, FailedWriteIsReportedAndSaveStaysEnabled) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start();
  // The fault matches writes only, so it leaves the reads of the start-up alone.
  faults.AddFault(
      {.match = {.op = TransferOp::Write, .sectorByte = 2}, .status = BiosStatus::kWriteProtected});
  // Save is already enabled after the start on an installed disk, so no change is needed before
  // it.
  terminal.PushAlt('s');
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Writing sectors 2 to 4 failed"));
    EXPECT_TRUE(Shows("protected (03h)"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    // The change is still unsaved, so the user must be able to try again. The same key then
    // succeeds once the fault is cleared.
    EXPECT_TRUE(app->CommandEnabled(cmSave));
    faults.ClearFaults();
    terminal.PushAlt('s');
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("failed"));
    EXPECT_FALSE(app->CommandEnabled(cmSave));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// After a removal the menu goes to the disk before sector 1; when that
// write fails, sector 1 was not touched, and the box says so.
TEST_F(ManagerAppTest, FailedMenuWriteOfARemovalLeavesSectorOne) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start();
  const auto sector1 = Image();
  faults.AddFault(
      {.match = {.op = TransferOp::Write, .sectorByte = 2}, .status = BiosStatus::kWriteProtected});
  // The removal makes both parts of the track differ from the disk, which is why the order of the
  // two writes matters here.
  FocusPrimaryEntry(3);
  terminal.PushAlt('r').PushChar('y').PushAlt('s');
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Writing sectors 2 to 4 failed"));
    EXPECT_TRUE(Shows("Nothing")) << "the rest of the text wraps";
    EXPECT_TRUE(Shows("else was written."));
    terminal.PushKey(tui::Key::Enter).PushAlt('x');
  });
  EXPECT_TRUE(Run());
  // The copy holds the whole image, but just its first kSectorSize bytes are compared. The
  // temporary from Image() lives until the end of this expression, so its iterator stays valid
  // during the comparison.
  EXPECT_TRUE(std::equal(sector1.begin(), sector1.begin() + kSectorSize, Image().begin()));
}

// The disk changes behind the tool, and the Reload that should show it
// fails in one of its two reads: sector 1 of the new disk beside the menu
// lines of the old one would name the wrong partitions. Nothing of the
// failed read is taken, the lists stay, and Save refuses until a Reload
// succeeds.
TEST_F(ManagerAppTest, FailedReloadKeepsBuffersAndListsAndSaveRefuses) {
  // refusal is the part of the message that names the unread range. Its wording depends on which
  // of the two reads failed.
  struct Case {
    std::uint8_t failingSector;
    const char* refusal;
  };
  const Case cases[] = {
      {2, "The last read of sectors 2 to 4"},
      {1, "The last read of sector 1 "},
  };
  // The changed disk has two entries instead of three and another one in first place, so old and
  // new lists differ both in length and in their first item.
  const std::vector<FixtureEntry> changed = {{0x83, 8000, "Linux"}, {0x06, 2000, "MS-DOS 6.22"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "failing sector " << int(c.failingSector));
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    WriteInstalledTrack(plain, kThreeEntries);
    FaultInjectingDevice& faulty = headless.faults;
    tui::HeadlessTerminal& screen = headless.terminal;
    TrackModel& model = headless.track;
    ManagerApp& tool = headless.Start();

    std::vector<std::string> primaryBefore, bootBefore;
    TrackModel buffersBefore;
    std::vector<std::uint8_t> changedDisk;
    screen.Then([&] {
      primaryBefore = Items(tool.PrimaryList);
      bootBefore = Items(tool.BootList);
      buffersBefore = model;
      // The disk is rewritten under the running tool, after the lists and buffers have been
      // copied. The fault is added here too, so that the start-up read had succeeded.
      WriteInstalledTrack(plain, changed);
      changedDisk.assign(plain.Bytes().begin(), plain.Bytes().end());
      faulty.AddFault({.match = {.op = TransferOp::Read, .sectorByte = c.failingSector},
                       .status = BiosStatus::kReadFailed});
      screen.PushAlt('l');
    });
    screen.Then([&] {
      EXPECT_TRUE(screen.Find("failed: "));
      screen.PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      EXPECT_EQ(Items(tool.PrimaryList), primaryBefore);
      EXPECT_EQ(Items(tool.BootList), bootBefore);
      // One of the two reads succeeds in each case, so comparing both buffers shows that its half
      // was not taken over alone.
      EXPECT_EQ(model.CurrentMbr, buffersBefore.CurrentMbr);
      EXPECT_EQ(model.Program, buffersBefore.Program);
      EXPECT_TRUE(tool.CommandEnabled(cmReload)) << "the failed Reload can be tried again";
      // Remove enables Save; Save must refuse all the same.
      faulty.ClearLog();
      screen.PushClick(kPrimaryLabelX, kPrimaryLabelY);
      screen.PushAlt('r');
      screen.PushChar('y');
      screen.PushAlt('s');
    });
    screen.Then([&] {
      // The box wraps its text: the range on one line, the outcome below.
      EXPECT_TRUE(screen.Find(c.refusal)) << c.refusal;
      EXPECT_TRUE(screen.Find("nothing was saved."));
      screen.PushKey(tui::Key::Enter);
      // The step runs to its end before the pushed keys are handled, so the fault is gone by the
      // time Alt-L starts the Reload.
      faulty.ClearFaults();
      screen.PushAlt('l');
    });
    screen.Then([&] {
      const auto items = Items(tool.PrimaryList);
      ASSERT_EQ(items.size(), 2u) << "a Reload that succeeds shows the changed disk";
      EXPECT_NE(items[0].find("AS Linux"), std::string::npos);
      screen.PushAlt('x');
    });
    ASSERT_TRUE(headless.Run());
    // The disk must still be as it was changed from outside: the refused Save wrote nothing of the
    // old buffers over it.
    EXPECT_EQ(std::vector<std::uint8_t>(plain.Bytes().begin(), plain.Bytes().end()), changedDisk);
    for (const TransferCall& call : faulty.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
  }
}

TEST_F(ManagerAppTest, ReadOnlyDiskIsAnnouncedAfterTheMainWindow) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start({.readOnly = true});
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Information"));
    EXPECT_TRUE(Shows("changes cannot be saved"));
    // The window's title is on the screen together with the notice, so the notice came up over a
    // main window already drawn.
    EXPECT_TRUE(Shows("Primary partitiontable"));
    terminal.PushKey(tui::Key::Enter);
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// Both conditions hold at once, so two boxes are due. The text of the second must be absent while
// the first is open, and a single Enter must lead from one to the other.
TEST_F(ManagerAppTest, ADiskInUseIsSaidBeforeTheReadOnlyNotice) {
  WriteInstalledTrack(disk, kThreeEntries);
  Start({.readOnly = true, .inUse = true});
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Warning"));
    EXPECT_TRUE(Shows("The disk is in use"));
    EXPECT_FALSE(Shows("changes cannot be saved"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("The disk is in use"));
    EXPECT_TRUE(Shows("changes cannot be saved"));
    terminal.PushKey(tui::Key::Enter);
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace torvik
