// The install dialog headless: its layout, the moves between the lists, and
// the close that follows every way of ending it.
#include "install/ui/install_dialog.h"

#include <gtest/gtest.h>

#include "shared_ui/commands.h"
#include "shared_ui/table_texts.h"
#include "tests/install/ui/install_dialog_fixture.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/scroll_bar.h"
#include "tui/static_text.h"
#include "tests/headless_tool.h"

namespace torvik::testing {
namespace {

using testing::HeadlessTool;

// Plays keys and clicks into the install dialog inside the running application and checks what it
// shows after each of them. Pushes and Then steps only queue up; they are worked off in order once
// Run() is called, so a step sees the effect of the input before it and pushes the input that the
// next step looks at. Locals captured by reference carry values between steps and must live until
// Run() returns. The disk is written before Start(), because start-up reads it.
TEST_F(InstallDialogTest, FrameControlsTabOrderAndFirstFocus) {
  WritePlainDisk(disk, {0x06, 0x05, 0x07, 0x00});
  Start();
  OpenInstall();
  std::vector<tui::View*> expected;
  std::vector<tui::View*> order;
  terminal.Then([&] {
    InstallDialog* dialog = Dialog();
    // An ASSERT inside a step returns from that lambda only; the steps queued after it still run.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Bounds(), (tui::Rect{0, 5, 80, 17}));
    EXPECT_EQ(dialog->Title(), "Install Orvale-Bootmanager");
    EXPECT_TRUE(Shows("Install Orvale-Bootmanager"));
    const auto& children = dialog->Children();
    ASSERT_EQ(children.size(), 11u);
    // In the dialog's own coordinates, right and bottom edges exclusive: the left list {3, 3, 33,
    // 7} has 30 columns and 4 rows, one for each partition slot, and the scroll bar takes column
    // 33. The dialog starts at screen row 6, so the first list row is 9, which is kListY.
    const tui::Rect bounds[] = {{33, 3, 34, 7},  {3, 3, 33, 7},  {77, 3, 78, 7}, {47, 3, 77, 7},
                                {34, 3, 46, 5},  {34, 5, 46, 7}, {3, 8, 23, 9},  {67, 9, 77, 11},
                                {57, 9, 67, 11}, {3, 2, 21, 3},  {47, 2, 68, 3}};
    for (std::size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(children[i]->Bounds(), bounds[i]) << "control " << i + 1;
    }
    EXPECT_NE(dynamic_cast<tui::ScrollBar*>(children[0]), nullptr);
    EXPECT_EQ(children[1], dialog->OldTableList);
    EXPECT_EQ(children[3], dialog->NewTableList);
    EXPECT_EQ(children[6], dialog->SaveOldTableBox);
    struct ButtonSpec {
      std::size_t index;
      const char* title;
      tui::Command command;
    };
    // The tildes enclose a button's hot key, which the scripts push as a plain character. The
    // first entry spells out ButtonSpec so that the element type of the braced list can be
    // deduced; the others may then be bare braces.
    for (const ButtonSpec b : {ButtonSpec{4, "~>~ Move >", cmMoveRight},
                               {5, "~<~ Move <", cmMoveLeft},
                               {7, "~C~ancel", tui::cmCancel},
                               {8, "~O~k", cmInstallOk}}) {
      auto* button = dynamic_cast<tui::Button*>(children[b.index]);
      ASSERT_NE(button, nullptr) << b.title;
      EXPECT_EQ(button->Title(), b.title);
      EXPECT_EQ(button->GetCommand(), b.command);
      EXPECT_FALSE(button->IsDefault()) << b.title;
    }
    EXPECT_EQ(dialog->DefaultButton(), nullptr);
    EXPECT_EQ(dynamic_cast<tui::StaticText*>(children[9])->Text(), "Original boottable");
    EXPECT_EQ(dynamic_cast<tui::StaticText*>(children[10])->Text(), "New primary boottable");
    EXPECT_TRUE(dialog->SaveOldTableBox->Checked(0));
    EXPECT_TRUE(Shows("[X] Save old table"));
    EXPECT_EQ(dialog->Current(), dialog->OldTableList);
    EXPECT_EQ(Items(dialog->OldTableList), BootTableItemTexts(track.CurrentMbr));
    EXPECT_TRUE(Items(dialog->NewTableList).empty());
    // 2000 sectors of 512 bytes make 1,024,000 bytes, which is 1000 KB.
    EXPECT_TRUE(Shows("     1000 KB BIGDOS")) << "the left list shows the items as the main window";

    // From the left list, children[1], Tab goes through 3 to 8 and comes back to 1. Children 0, 2,
    // 9 and 10 are passed over.
    expected = {children[3], children[4], children[5], children[6],
                children[7], children[8], children[1]};
    terminal.PushKey(tui::Key::Tab);
  });
  // Tab walks the selectable controls in insertion order and wraps.
  for (int i = 1; i <= 7; ++i) {
    // The step copies i because the loop has ended by the time it runs. Step 1 records where the
    // Tab above led, children[3]; step 7 records children[1] after the seventh Tab and sends Esc
    // instead of an eighth.
    terminal.Then([&, i] {
      order.push_back(Dialog()->Current());
      terminal.PushKey(i < 7 ? tui::Key::Tab : tui::Key::Esc);
    });
  }
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
  EXPECT_EQ(order, expected);
}

// Types 05h and FFh and the empty slot are refused in rows 0 to 2; 06h in row 3 may move. The
// refused rows come first, so the list is still complete when row 3 is clicked.
TEST_F(InstallDialogTest, RefusedItemsStayAndOthersMoveInTheirOrder) {
  WritePlainDisk(disk, {0x05, 0xFF, 0x00, 0x06});
  Start();
  OpenInstall();
  std::vector<std::string> left;
  terminal.Then([&] { left = Items(Dialog()->OldTableList); });
  for (int row : {0, 1, 2}) {
    terminal.Then([&, row] {
      FocusOldItem(row);
      terminal.PushChar('>');
    });
    terminal.Then([&, row] {
      EXPECT_TRUE(Shows("That makes no sense!")) << "row " << row;
      EXPECT_TRUE(Shows("Error"));
      terminal.PushKey(tui::Key::Enter);
    });
    terminal.Then([&, row] {
      EXPECT_FALSE(Shows("That makes no sense!"));
      EXPECT_EQ(Items(Dialog()->OldTableList), left) << "nothing moved, row " << row;
      EXPECT_TRUE(Items(Dialog()->NewTableList).empty());
    });
  }
  terminal.Then([&] {
    terminal.PushChar('<');             // the right list is empty
    terminal.PushKey(tui::Key::Enter);  // no default button: nothing is pressed
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Activate Boot-Manager now?"));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Items(Dialog()->OldTableList), left);
    FocusOldItem(3);
    terminal.PushChar('>');
  });
  terminal.Then([&] {
    InstallDialog* dialog = Dialog();
    EXPECT_EQ(Items(dialog->NewTableList), std::vector<std::string>{left[3]});
    EXPECT_EQ(Items(dialog->OldTableList), (std::vector<std::string>{left[0], left[1], left[2]}));
    // The focused row 3 is gone and three rows are left; the focus falls back to row 0, not to the
    // nearest row that remains.
    EXPECT_EQ(dialog->OldTableList->Focused(), 0);
    EXPECT_EQ(dialog->NewTableList->Focused(), 0);
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
}

TEST_F(InstallDialogTest, MovesKeepTheOrderAndHotKeysWorkFromEitherList) {
  WritePlainDisk(disk, {0x06, 0x00, 0x07, 0x04});
  Start();
  OpenInstall();
  std::vector<std::string> items;
  terminal.Then([&] {
    items = Items(Dialog()->OldTableList);
    // Taking row 2 first leaves row 0 where it was. To move slot 1 before slot 3 the rows would be
    // {0, 1}, since slot 3 would have moved up by one.
    MoveRows({2, 0});  // slot 3, then slot 1 (now at row 0)
  });
  terminal.Then([&] {
    InstallDialog* dialog = Dialog();
    EXPECT_EQ(Items(dialog->NewTableList), (std::vector<std::string>{items[2], items[0]}));
    EXPECT_EQ(Items(dialog->OldTableList), (std::vector<std::string>{items[1], items[3]}));
    // From the right list: "<" takes its focused item, placed at the end of
    // the left list whatever its slot number.
    FocusNewItem(0);
    terminal.PushChar('<');
  });
  terminal.Then([&] {
    InstallDialog* dialog = Dialog();
    EXPECT_EQ(dialog->Current(), dialog->NewTableList);
    EXPECT_EQ(Items(dialog->NewTableList), std::vector<std::string>{items[0]});
    EXPECT_EQ(Items(dialog->OldTableList),
              (std::vector<std::string>{items[1], items[3], items[2]}));
    EXPECT_EQ(dialog->OldTableList->Focused(), 0);
    // ">" from the right list acts on the left list's focused item: unused.
    terminal.PushChar('>');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("That makes no sense!"));
    // Input is handled in push order: Enter closes the error box, and only then can the click
    // reach the button.
    terminal.PushKey(tui::Key::Enter);
    terminal.PushClick(kMoveRightX, kMoveRightY);  // the button itself, same item
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("That makes no sense!"));
    terminal.PushKey(tui::Key::Enter);
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
}

TEST_F(InstallDialogTest, AnEmptyLeftListMovesNothingAndOkWithAnEmptyRightListDoesNothing) {
  WritePlainDisk(disk, {0x06, 0x07, 0x04, 0x01});
  Start();
  OpenInstall();
  terminal.Then([&] {
    terminal.PushChar('o');  // Ok with an empty right list
  });
  terminal.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Shows("Save Bootsector"));
    EXPECT_FALSE(Shows("Activate Boot-Manager now?"));
    // Each move leaves the focus on row 0, so four keys empty the list without a click between
    // them; the fifth finds nothing to move and must raise no error.
    for (int i = 0; i < 5; ++i) terminal.PushChar('>');
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("That makes no sense!"));
    EXPECT_TRUE(Items(Dialog()->OldTableList).empty());
    EXPECT_EQ(Items(Dialog()->NewTableList).size(), 4u);
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
  // Neither the moves nor the ignored Ok may add a transfer to these four.
  EXPECT_EQ(faults.Calls().size(), 4u) << "two reads at start-up, two when the dialog closed";
}

enum class Ending { CancelButton, CancelLetter, Esc, CloseIcon };

// Each ending gets a HeadlessTool of its own, because Alt+X ends the tool in every round.
TEST_F(InstallDialogTest, EveryWayOfEndingRunsTheClose) {
  for (const Ending ending :
       {Ending::CancelButton, Ending::CancelLetter, Ending::Esc, Ending::CloseIcon}) {
    SCOPED_TRACE(static_cast<int>(ending));
    HeadlessTool headless{kPlainDiskGeometry};
    MemoryDevice& plain = headless.disk;
    WritePlainDisk(plain, {0x06, 0x05, 0x00, 0x00});
    FaultInjectingDevice& device = headless.faults;
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    int bellsBefore = 0;
    std::size_t callsBefore = 0;
    screen.PushAlt('i');
    screen.Then([&] {
      // Both counts are taken with the dialog already open, so that start-up reads and earlier
      // beeps stay out of the differences checked after the close.
      bellsBefore = screen.BellCount();
      callsBefore = device.Calls().size();
      // What the close must read: the disk changed behind the tool's back.
      plain.Sector(0)[kPartitionTableOffset + kEntryType] = 0x07;
      // The changed type byte went straight into the disk's memory and not through the logging
      // device, so it adds no call. Sector(0) is disk sector 1: slot 1 turned from 06h to 07h,
      // which the tool can learn only by reading again.
      switch (ending) {
        case Ending::CancelButton: screen.PushClick(kCancelX, kBottomButtonsY); break;
        case Ending::CancelLetter: screen.PushChar('c'); break;
        case Ending::Esc: screen.PushKey(tui::Key::Esc); break;
        case Ending::CloseIcon: screen.PushClick(kCloseIconX, kCloseIconY); break;
      }
    });
    screen.Then([&] {
      EXPECT_EQ(dynamic_cast<InstallDialog*>(tool.Desktop().Current()), nullptr) << "closed";
      EXPECT_EQ(screen.BellCount(), bellsBefore + 1) << "the close beeps";
      // The count is asserted because the next checks index the log at callsBefore and callsBefore
      // + 1.
      ASSERT_EQ(device.Calls().size(), callsBefore + 2) << "and reads the track again";
      EXPECT_EQ(device.Calls()[callsBefore].sectorByte, kMbrSectorNumber);
      EXPECT_EQ(device.Calls()[callsBefore + 1].sectorByte, kProgramFirstSector);
      EXPECT_NE(Items(tool.BootList)[0].find("HPFS/NTFS"), std::string::npos)
          << "the Boottable list shows the disk as read by the close";
      EXPECT_TRUE(Items(tool.PrimaryList).empty());
      EXPECT_FALSE(tool.Installed());
      for (tui::Command on : {cmAdd, cmSave, cmDummy, cmInstall, cmDeinstall})
        EXPECT_TRUE(tool.CommandEnabled(on)) << on;
      EXPECT_FALSE(tool.CommandEnabled(cmEdit));
      EXPECT_FALSE(tool.CommandEnabled(cmRemove));
      screen.PushAlt('x');
    });
    ASSERT_TRUE(headless.Run());
    EXPECT_FALSE(tool.Terminating());
  }
}

}  // namespace
}  // namespace torvik::testing
