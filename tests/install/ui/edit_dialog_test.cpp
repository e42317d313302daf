// The edit dialog headless in the real application: its controls, loading,
// Ok and Cancel, the error boxes and the mend of unchanged positions.

#include <gtest/gtest.h>

#include "shared_ui/commands.h"
#include "shared_ui/table_texts.h"
#include "install/ui/edit_command.h"
#include "install/ui/edit_partition_data.h"
#include "install/ui/field_messages.h"
#include "install/menu_lines.h"
#include "tests/install/ui/edit_dialog_fixture.h"
#include "tui/button.h"
#include "tui/cluster.h"
#include "tui/commands.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/static_text.h"

namespace torvik::testing {
namespace {

// Type 05 of the second entry has no radio button of its own, so the dialog shows it under the
// last button, "other".
const std::vector<FixtureEntry> kThree = {
    {0x06, 2000, "MS-DOS 6.22"}, {0x05, 4000, "Extended"}, {0x07, 8000, "Windows NT"}};

// The dialog's top-left corner on the screen: desktop (13, 0) below the top row.
constexpr int kDialogX = 13, kDialogY = 1;

// The position of a control in the list of children carries meaning: labels find their input line
// by it, Tab follows it, and other tests fetch the radio buttons by index.
TEST_F(EditDialogTest, ControlsStandAtTheirBoundsInTabOrderWithTheGeometrysLimits) {
  Install(kThree);
  Start();
  OpenEdit(1);
  enum Kind { Input, Label, Static, Radio, Push };
  struct Control {
    Kind kind;
    tui::Rect bounds;
    std::string text;  // label, static text or button title
    int limit;         // input length, a button's command, or a label's control (1-based)
  };
  // Bounds are relative to the dialog, and the order is that of insertion. The limits come from
  // the reported geometry: a highest cylinder of 613 gives "<614", head 15 gives "<16" and sector
  // 63 gives "<64". The label "First Track" has limit 3 and so must link to the third control.
  const Control expected[] = {
      {Input, {9, 2, 50, 3}, "", 40},
      {Label, {3, 2, 8, 3}, "Name", 1},
      {Input, {38, 5, 44, 6}, "", 5},
      {Label, {25, 5, 37, 6}, "First Track", 3},
      {Input, {38, 6, 43, 7}, "", 3},
      {Static, {45, 5, 51, 6}, "<614", 0},
      {Static, {45, 9, 51, 10}, "<614", 0},
      {Label, {26, 6, 37, 7}, "First Head", 5},
      {Static, {45, 6, 51, 7}, "<16", 0},
      {Static, {45, 10, 51, 11}, "<16", 0},
      {Input, {38, 7, 42, 8}, "", 3},
      {Label, {24, 7, 37, 8}, "First Sector", 11},
      {Static, {45, 7, 51, 8}, "<64", 0},
      {Static, {45, 11, 51, 12}, "<64", 0},
      {Input, {38, 9, 44, 10}, "", 5},
      {Label, {26, 9, 37, 10}, "Last Track", 15},
      {Input, {38, 10, 43, 11}, "", 3},
      {Label, {27, 10, 37, 11}, "Last Head", 17},
      {Input, {38, 11, 42, 12}, "", 3},
      {Label, {25, 11, 37, 12}, "Last Sector", 19},
      {Radio, {3, 5, 24, 19}, "", 0},
      {Label, {2, 4, 18, 5}, "Partititontype", 21},
      {Push, {37, 13, 50, 15}, "C~h~eck", cmCheck},
      {Push, {37, 16, 50, 18}, "~O~k", cmEditOk},
      {Push, {37, 18, 50, 20}, "~C~ancel", tui::cmCancel},
  };
  // Steps run inside Run() at the end of the test, so locals such as expected are still there when
  // they are used.
  terminal.Then([&] {
    EditPartitionDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Bounds(), (tui::Rect{13, 0, 66, 21}));
    EXPECT_EQ(dialog->Title(), "Edit Partitition");
    const auto& children = dialog->Children();
    // This has to be an ASSERT: with more children than expected controls, the loop below would
    // read past the end of the array.
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "control " << i + 1);
      const Control& c = expected[i];
      EXPECT_EQ(children[i]->Bounds(), c.bounds);
      switch (c.kind) {
        case Input: {
          const auto* input = dynamic_cast<const tui::InputLine*>(children[i]);
          ASSERT_NE(input, nullptr);
          EXPECT_EQ(input->MaxLength(), c.limit);
          break;
        }
        case Label: {
          ASSERT_NE(dynamic_cast<const tui::Label*>(children[i]), nullptr);
          EXPECT_EQ(dynamic_cast<const tui::Label*>(children[i])->Link(),
                    children[static_cast<std::size_t>(c.limit - 1)]);
          // A label draws its text one column right of its left edge. "Name" with bounds at column
          // 3, row 2 is therefore read at screen column 13 + 3 + 1 = 17, row 1 + 2 = 3.
          EXPECT_EQ(terminal.TextAt(kDialogX + c.bounds.left + 1, kDialogY + c.bounds.top,
                                    static_cast<int>(c.text.size())),
                    c.text);
          break;
        }
        case Static: {
          const auto* text = dynamic_cast<const tui::StaticText*>(children[i]);
          ASSERT_NE(text, nullptr);
          EXPECT_EQ(text->Text(), c.text);
          break;
        }
        case Radio: {
          const auto* radio = dynamic_cast<const tui::RadioButtons*>(children[i]);
          ASSERT_NE(radio, nullptr);
          EXPECT_EQ(radio->Items().size(), 14u);
          break;
        }
        case Push: {
          const auto* button = dynamic_cast<const tui::Button*>(children[i]);
          ASSERT_NE(button, nullptr);
          EXPECT_EQ(button->Title(), c.text);
          EXPECT_EQ(button->GetCommand(), c.limit);
          EXPECT_FALSE(button->IsDefault());
          break;
        }
      }
    }
    EXPECT_EQ(dialog->Current(), children[0]) << "the name line has the focus";
  });
  // Tab walks the input lines, the radio buttons and the buttons in
  // insertion order, and wraps to the name.
  const std::size_t tabOrder[] = {2, 4, 10, 14, 16, 18, 20, 22, 23, 24, 0};
  // The Tab and the check need separate steps, because the focus moves only when the pushed key
  // has been handled. The index is captured by value, since the loop variable is gone when the
  // step runs.
  for (std::size_t index : tabOrder) {
    terminal.Then([this] { terminal.PushKey(tui::Key::Tab); });
    terminal.Then([this, index] {
      ASSERT_NE(Dialog(), nullptr);
      EXPECT_EQ(Dialog()->Current(), Dialog()->Children()[index]) << "Tab to control " << index + 1;
    });
  }
  terminal.Then([&] { terminal.PushKey(tui::Key::Esc).PushAlt('x'); });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, PositionFieldsShowTheirWidestValuesWhole) {
  Install(kThree);
  // The linear start and count stay 0, yet the fields have to show real positions: the dialog
  // takes them from the cylinder, head and sector bytes.
  Entry entry{};
  entry[kEntryStartHead] = 15;
  entry[kEntryStartSector] = 0xBF;    // cylinder bits 8 and 9 = 2, sector 63
  entry[kEntryStartCylinder] = 0x64;  // cylinder 612
  entry[kEntryEndHead] = 15;
  entry[kEntryEndSector] = 0xBF;
  entry[kEntryEndCylinder] = 0x65;  // cylinder 613
  entry[kEntryType] = 0x06;
  SetEntry(1, entry);
  Start();
  OpenEdit(1);
  struct Field {
    tui::Rect bounds;
    const char* text;
  };
  // A field draws its text from its second column; the first and the last
  // column hold the arrows of a text that is wider than the field.
  const Field fields[] = {
      {{38, 5, 44, 6}, "612"},  {{38, 6, 43, 7}, "15"},   {{38, 7, 42, 8}, "63"},
      {{38, 9, 44, 10}, "613"}, {{38, 10, 43, 11}, "15"}, {{38, 11, 42, 12}, "63"},
  };
  const auto check = [&](const char* when) {
    for (const Field& f : fields) {
      SCOPED_TRACE(::testing::Message() << when << ", field at " << f.bounds.left << ","
                                        << f.bounds.top << " holding " << f.text);
      // Expects the full width of the field, blanks included, so an arrow in the first or last
      // column fails the comparison. In a field of 6 columns "612" becomes one blank, the digits
      // and two blanks.
      std::string expected = " " + std::string(f.text);
      expected.resize(static_cast<std::size_t>(f.bounds.Width()), ' ');
      EXPECT_EQ(
          terminal.TextAt(kDialogX + f.bounds.left, kDialogY + f.bounds.top, f.bounds.Width()),
          expected);
    }
  };
  terminal.Then([&] { check("as the dialog opens"); });
  // Each field in turn gets the focus, which selects its whole text.
  for (int i = 0; i < 6; ++i) terminal.Then([&] { terminal.PushKey(tui::Key::Tab); });
  // Six Tabs from the name line have visited all the position fields, and the last one still has
  // the focus.
  terminal.Then([&] {
    check("after each field had the focus");
    terminal.PushKey(tui::Key::Esc).PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, LoadsTheEntryItsNameAndTheOtherTypesText) {
  Install({{0x06, 2000, "  two blanks first"}, {0x05, 4000, "Extended"}});
  Entry entry{};
  entry[kEntryStartHead] = 3;
  entry[kEntryStartSector] = 0x41;  // cylinder bit 8, sector 1
  // Bit 8 from the sector byte and 0x2C give 0x12C, which is cylinder 300.
  entry[kEntryStartCylinder] = 0x2C;
  entry[kEntryEndHead] = 15;
  entry[kEntryEndSector] = 0xBF;  // cylinder bit 9, sector 63
  // The upper bits give 0x200, and with 0x65 that is 0x265, cylinder 613.
  entry[kEntryEndCylinder] = 0x65;
  entry[kEntryType] = 0x05;
  SetEntry(2, entry);
  Start();
  // Child 20 is the group of radio buttons. It is fetched anew at each use, because the second
  // opening creates another dialog and a kept pointer would refer to the closed one.
  const auto radioOf = [&] { return dynamic_cast<tui::RadioButtons*>(Dialog()->Children()[20]); };
  OpenEdit(2);
  terminal.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    const EditPartitionData data = FromDialogData(Dialog()->GetData());
    EXPECT_EQ(data.Name, "Extended");
    EXPECT_EQ(data.Positions, (PositionTexts{"300", "3", "1", "613", "15", "63"}));
    // Index 13 is the last of the 14 buttons. It is chosen when the type has no button of its own,
    // and its text then begins with the type of the entry.
    EXPECT_EQ(data.TypeIndex, 13);
    EXPECT_EQ(radioOf()->Items()[13], "05 - other");
    EXPECT_EQ(Dialog()->EntryNo, 2);
    EXPECT_EQ(Dialog()->OtherType, 0x05);
    terminal.PushKey(tui::Key::Esc);
    // The keys are handled in the order pushed: Esc closes the first dialog before the click
    // reaches the list.
    OpenEdit(1);
  });
  terminal.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    const EditPartitionData data = FromDialogData(Dialog()->GetData());
    EXPECT_EQ(data.Name, "  two blanks first");
    EXPECT_EQ(data.TypeIndex, 3);
    EXPECT_EQ(radioOf()->Items()[3], "06 - Big DOS");
    EXPECT_EQ(radioOf()->Items()[13], "FF - other");
    // Entry 1 has a type with its own button, so OtherType is 0 and the last button shows its
    // general text "FF - other".
    EXPECT_EQ(Dialog()->OtherType, 0);
    terminal.PushKey(tui::Key::Esc).PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, OkStoresExactBytesTheMenuNameAndTheListItem) {
  Install(kThree);
  Start();
  struct Case {
    int entry;
    std::string name;
    PositionKeys positions;
    Entry bytes;  // the whole slot afterwards; byte 0 stays 0x80 and byte 4 the type
    std::string item;
  };
  // In the second case "$5" is taken as 5. The first sector is 300 * 16 * 63 + 2 * 63 + 4 =
  // 302530, stored low byte first as C2 9D 04 00. The last one is 613 * 1008 + 15 * 63 + 62 =
  // 618911, so the count is 316382, or DE D3 04 00, and half of it is the 158191 KB in the list.
  const Case cases[] = {
      // One sector: first equals last, count 1, shown as 0 KB.
      {3,
       "One",
       {"0", "1", "1", "0", "1", "1"},
       {0x80, 0x01, 0x01, 0x00, 0x07, 0x01, 0x01, 0x00, 0x3F, 0, 0, 0, 0x01, 0, 0, 0},
       "         0 KB HPFS/NTFS AS One"},
      // 300 = 0x12C and 613 = 0x265: bits 8 and 9 into bits 6 and 7.
      {1,
       "DOS 6",
       {"300", "2", "$5", "613", "15", "63"},
       {0x80, 0x02, 0x45, 0x2C, 0x06, 0x0F, 0xBF, 0x65, 0xC2, 0x9D, 0x04, 0x00, 0xDE, 0xD3, 0x04,
        0x00},
       "    158191 KB BIGDOS AS DOS 6"},
  };
  for (const Case& c : cases) {
    // The step may refer to c after the loop has ended, because cases lives until the end of the
    // test.
    terminal.Then([&] {
      OpenEdit(c.entry);
      TypeFields(c.name, c.positions);
      terminal.PushAlt('o');
    });
    terminal.Then([&] {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Dialog(), nullptr) << "Ok closed the dialog";
      EXPECT_EQ(Slot(c.entry), c.bytes);
      // The name fills its 40 bytes with blanks, so nothing of a longer old name remains in the
      // menu line.
      EXPECT_EQ(MenuName(c.entry), c.name + std::string(40 - c.name.size(), ' '));
      EXPECT_EQ(Items()[static_cast<std::size_t>(c.entry - 1)], c.item);
      EXPECT_EQ(app->PrimaryList->Focused(), 0) << "the list focuses its first item";
      EXPECT_TRUE(app->CommandEnabled(cmReload));
      EXPECT_TRUE(app->CommandEnabled(cmSave));
    });
  }
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_NE(Items()[1].find("AS Extended"), std::string::npos) << "other items stay";
}

// A menu without entries still lists entry 1, whose line is the bottom
// frame. Storing an edit of it makes that line an entry line, so the frame
// and the end of the menu have to follow it.
TEST_F(EditDialogTest, OkOnTheListedEntryOfAMenuWithoutEntriesKeepsTheMenuClosed) {
  // The disk after its only entry was removed and saved.
  Install({kThree[0]});
  // The empty menu is made with the tool's own functions for reading, removing and writing, and
  // all before Start, so that the tool finds it on the disk.
  TrackModel saved;
  ASSERT_TRUE(ReadTrack(disk, saved).Succeeded());
  RemoveBootEntry(saved, 1, 1);
  ASSERT_TRUE(WriteTrack(disk, saved.CurrentMbr, saved.Program).Succeeded());
  Start();
  terminal.Then([&] {
    ASSERT_EQ(Items().size(), 1u) << "entry 1 is always listed";
    OpenEdit(1);
    TypeFields("Rescue", {"0", "1", "1", "0", "1", "17"});
    terminal.PushAlt('o');
  });
  terminal.Then([&] {
    // Ok does not close the dialog at once here: it first asks for a partition id, and the answer
    // "06h" becomes the type byte 0x06.
    ASSERT_TRUE(Shows("Enter partition id"));
    terminal.PushText("06h").PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_EQ(Dialog(), nullptr) << "Ok closed the dialog";
    EXPECT_EQ(Slot(1)[kEntryType], 0x06);
    const auto line1 = MenuLine(track.Program, 1);
    // Storing the name alone would leave the characters of the bottom frame around it. Both sides
    // have to become vertical frames, and the terminator has to stay 0.
    EXPECT_EQ(line1[kLineFrameLeft], kFrameVertical) << "line 1 is an entry line";
    EXPECT_EQ(line1[kLineFrameRight], kFrameVertical);
    EXPECT_EQ(line1[kLineTerminator], 0);
    EXPECT_EQ(MenuName(1), "Rescue" + std::string(34, ' '));
    const auto line2 = MenuLine(track.Program, 2);
    EXPECT_EQ(line2[kLineFrameLeft], kFrameBottomLeft) << "the bottom frame follows";
    EXPECT_EQ(line2[kLineNameOffset], kFrameHorizontal);
    EXPECT_EQ(line2[kLineTerminator], 0);
    // A line that begins with 0 ends the menu. Without it, whatever follows the new bottom frame
    // would count as menu text.
    EXPECT_EQ(MenuLine(track.Program, 3)[kLineFrameLeft], 0) << "and the end of the menu";
    EXPECT_EQ(MenuEntryCount(track.Program), 1);
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// A partition past cylinder 1023: its CHS fields hold 1023/254/63 (beyond
// this drive's 613/15/63), only its linear fields tell where it lies.
Entry BeyondCylinder1023(std::uint8_t type) {
  // 16450560 is 1024 * 255 * 63, the first sector of cylinder 1024 for 255 heads and 63 sectors. A
  // sector byte of 0xFF holds sector 63 and the upper two cylinder bits, which with the cylinder
  // byte 0xFF give 1023.
  Entry entry{};
  entry[kEntryBootFlag] = 0x80;
  entry[kEntryStartHead] = entry[kEntryEndHead] = 254;
  entry[kEntryStartSector] = entry[kEntryEndSector] = 0xFF;
  entry[kEntryStartCylinder] = entry[kEntryEndCylinder] = 0xFF;
  entry[kEntryType] = type;
  Store32(entry, kEntryFirstSector, 16'450'560);
  Store32(entry, kEntrySectorCount, 4'096'000);
  return entry;
}

// The loaded fields are out of range for this drive, and recalculating from them would ruin the
// linear start and count. Positions the user did not touch must therefore be neither checked nor
// converted.
TEST_F(EditDialogTest, NameOrTypeAloneEditedKeepsStartCountAndPositionsOfAnEntryPastCylinder1023) {
  Install(kThree);
  SetEntry(2, BeyondCylinder1023(0x07));
  Start();
  OpenEdit(2);
  // With no positions given, the helper still tabs through the six fields but types into none of
  // them.
  TypeFields("Data disk");
  terminal.PushAlt('o');
  terminal.Then([&] {
    EXPECT_EQ(Dialog(), nullptr) << "no range error for positions left alone";
    EXPECT_EQ(Slot(2), BeyondCylinder1023(0x07));
    EXPECT_EQ(MenuName(2).substr(0, 10), "Data disk ");
    EXPECT_EQ(Items()[1], "   2048000 KB HPFS/NTFS AS Data disk");
    // Now the type alone: "01 - FAT 12", the first radio button.
    OpenEdit(2);
    // The radio group begins at column 3, row 5 of the dialog. Five columns further in, on its
    // first row, the click hits the button of type 01 at screen column 21, row 6.
    terminal.PushClick(kDialogX + 3 + 5, kDialogY + 5 + 0);
    terminal.PushAlt('o');
  });
  terminal.Then([&] {
    EXPECT_EQ(Dialog(), nullptr);
    // The type byte differs and the other 15 bytes are equal, including the positions this drive
    // cannot reach.
    EXPECT_EQ(Slot(2), BeyondCylinder1023(0x01));
    EXPECT_EQ(Items()[1], "   2048000 KB FAT 12 AS Data disk");
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, BadPositionsShowOneErrorBoxAndStoreNothing) {
  constexpr std::nullopt_t kSame = std::nullopt;  // the field as loaded
  Install(kThree);
  Start();
  struct Case {
    PositionKeys positions;
    std::string_view message;
  };
  // Accepted are cylinders 0 to 613, heads 0 to 15 and sectors 1 to 63. An empty field, a trailing
  // blank and a lone sign are illegal characters, while "-1" is a number and so a range error. In
  // the last case each field is valid by itself, but 4/15/63 is sector 5039 and 5/0/1 is sector
  // 5040, so the end lies just one sector before the start.
  const Case cases[] = {
      {{"1a", kSame, kSame, kSame, kSame, kSame}, kIllegalCharacterText},
      {{kSame, kSame, "", kSame, kSame, kSame}, kIllegalCharacterText},
      {{kSame, "5 ", kSame, kSame, kSame, kSame}, kIllegalCharacterText},
      {{kSame, kSame, kSame, kSame, kSame, "+"}, kIllegalCharacterText},
      {{"614", kSame, kSame, kSame, kSame, kSame}, kRangeErrorText},
      {{kSame, "16", kSame, kSame, kSame, kSame}, kRangeErrorText},
      {{kSame, kSame, "0", kSame, kSame, kSame}, kRangeErrorText},
      {{kSame, kSame, kSame, "-1", kSame, kSame}, kRangeErrorText},
      {{kSame, kSame, kSame, kSame, kSame, "64"}, kRangeErrorText},
      {{kSame, kSame, kSame, "99999", kSame, kSame}, kRangeErrorText},
      // The first triple's fault alone is told; the last is not looked at.
      {{"x", kSame, kSame, "614", kSame, kSame}, kIllegalCharacterText},
      {{"614", kSame, kSame, "x", kSame, kSame}, kRangeErrorText},
      {{"5", "0", "1", "4", "15", "63"}, kLastBeforeFirstText},
  };
  // The reference is taken from the disk, not from the tool's buffers, so a change made to those
  // by mistake cannot slip into it. The program begins at byte 512, right behind sector 1.
  const TrackModel before = [&] {
    TrackModel m;
    std::ranges::copy(disk.Sector(0), m.CurrentMbr.begin());
    std::copy_n(disk.Bytes().begin() + 512, kProgramSize, m.Program.begin());
    return m;
  }();
  const std::vector<std::string> itemsBefore =
      PrimaryTableItemTexts(before.CurrentMbr, before.Program);
  for (const Case& c : cases) {
    terminal.Then([&] {
      OpenEdit(1);
      TypeFields("Renamed", c.positions);
      terminal.PushAlt('o');
    });
    terminal.Then([&] {
      SCOPED_TRACE(c.message);
      EXPECT_TRUE(Shows("Error"));
      // The first 20 characters are enough to tell the messages apart, and a longer text may be
      // broken over several lines of the box.
      EXPECT_TRUE(Shows(c.message.substr(0, 20)));
      terminal.PushKey(tui::Key::Enter);
    });
    terminal.Then([&] {
      SCOPED_TRACE(c.message);
      EXPECT_FALSE(Shows("Error")) << "one box per press";
      ASSERT_NE(Dialog(), nullptr) << "the dialog stays open";
      EXPECT_EQ(FromDialogData(Dialog()->GetData()).Name, "Renamed") << "fields stay as typed";
      EXPECT_EQ(track.CurrentMbr, before.CurrentMbr);
      EXPECT_EQ(track.Program, before.Program);
      EXPECT_EQ(Items(), itemsBefore);
      // Esc drops the typed text, so the next case opens the entry with its loaded values again.
      terminal.PushKey(tui::Key::Esc);
    });
  }
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, CancelAndEscChangeNothing) {
  Install(kThree);
  Start();
  tui::CommandSet commandsBefore;
  // Taken in a step of its own, so that it holds the commands of the running tool before the first
  // dialog opens.
  terminal.Then([&] { commandsBefore = app->EnabledCommands(); });
  for (bool byButton : {true, false}) {
    terminal.Then([&, byButton] {
      OpenEdit(2);
      // Name and positions are all valid, with 1/1/1 before 2/2/2. Ok would store them, so it is
      // the way of closing that keeps the entry as it was.
      TypeFields("Changed", {"1", "1", "1", "2", "2", "2"});
      if (byButton)
        terminal.PushAlt('c');
      else
        terminal.PushKey(tui::Key::Esc);
    });
    terminal.Then([&] {
      EXPECT_EQ(Dialog(), nullptr);
      EXPECT_NE(Items()[1].find("AS Extended"), std::string::npos);
      EXPECT_EQ(MenuName(2).substr(0, 9), "Extended ");
      EXPECT_TRUE(app->EnabledCommands() == commandsBefore);
    });
  }
  terminal.Then([&] { terminal.PushAlt('x'); });
  EXPECT_TRUE(Run());
  // Nothing was saved in this test, so the disk still holds the original sector and the buffer has
  // to match it.
  EXPECT_EQ(track.CurrentMbr, OnDisk());
}

TEST_F(EditDialogTest, NamesOfFortyAndFewerCharactersAsTyped) {
  Install(kThree);
  Start();
  const std::string forty = "0123456789012345678901234567890123456789";
  struct Case {
    std::string typed;   // UTF-8, as the terminal delivers it
    std::string stored;  // CP437, bytes 5 to 44 of the menu line
    std::string itemEnd;
  };
  // The two UTF-8 bytes C3 A4 become the single CP437 byte 84h, so that name is 3 characters long
  // and gets 37 blanks. In the last case the menu line cannot show the typed blanks apart from the
  // padding, but the list item keeps both.
  const Case cases[] = {
      {forty + "XY", forty, "AS " + forty},  // the line takes no more than 40
      {"B\xC3\xA4r", "B\x84r" + std::string(37, ' '), "AS B\x84r"},
      {"tail  ", "tail" + std::string(36, ' '), "AS tail  "},
  };
  for (const Case& c : cases) {
    terminal.Then([&] {
      OpenEdit(1);
      TypeFields(c.typed);
      terminal.PushAlt('o');
    });
    terminal.Then([&] {
      SCOPED_TRACE(c.stored);
      EXPECT_EQ(MenuName(1), c.stored);
      const auto line = MenuLine(track.Program, 1);
      // The byte behind the name must survive even a name of the full 40 characters, and so must
      // the frame and the terminator after it.
      EXPECT_EQ(line[kLineBlankAfterName], ' ');
      EXPECT_EQ(line[kLineFrameRight], kFrameVertical);
      EXPECT_EQ(line[kLineTerminator], 0);
      EXPECT_EQ(line[kLineFrameLeft], kFrameVertical);
      const std::string item = Items()[0];
      ASSERT_GE(item.size(), c.itemEnd.size());
      // Just the end is compared, since size and type stand in front of the name and do not matter
      // here.
      EXPECT_EQ(item.substr(item.size() - c.itemEnd.size()), c.itemEnd);
    });
  }
  terminal.Then([&] {
    EXPECT_TRUE(Shows("AS tail"));
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, RunEditDialogOnAnEntryTheListDoesNotHoldYetAppendsItsItem) {
  // What Add does: the entry and its menu line exist in the buffers, the
  // list does not show it yet, and the dialog opens on it.
  Install(kThree);
  Start();
  std::uint8_t closed = 0;
  terminal.Then([&] {
    // The list hands over its items, loses the third one (index 2) and gets them back. The entry
    // and its menu line remain in the buffers, so the list alone is behind.
    auto items = app->PrimaryList->DetachList();
    items->AtRemove(2);
    app->PrimaryList->NewList(std::move(items));
    // Keys for the dialog that the call below runs.
    TypeFields({}, {"0", "1", "1", "0", "1", "20"});
    terminal.PushAlt('o');
    // The call returns only after the dialog has closed. The keys therefore have to be queued
    // before it, or the dialog would wait for input that no later step can supply.
    closed = RunEditDialog(*app, 3);
  });
  terminal.Then([&] {
    EXPECT_EQ(closed, tui::cmOK);
    ASSERT_EQ(Items().size(), 3u);
    EXPECT_EQ(Items()[2], "        10 KB HPFS/NTFS AS Windows NT") << "named by its menu line";
    // From 0/1/1 to 0/1/20 are 20 sectors, shown as 10 KB.
    EXPECT_EQ(Load32(Slot(3), kEntrySectorCount), 20u);
    // Entry numbers run from 1 to 13. For 0 and 14 the call returns cmCancel by itself; no keys
    // are queued that could close a dialog.
    EXPECT_EQ(RunEditDialog(*app, 0), tui::cmCancel);
    EXPECT_EQ(RunEditDialog(*app, 14), tui::cmCancel);
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace torvik::testing
