// The partition id prompt of the edit dialog, the Check button, the end of
// input inside the prompt, and the limits for the demo disk's geometry.

#include <gtest/gtest.h>

#include "disk/geometry.h"
#include "disk/partition_types.h"
#include "install/ui/edit_command.h"
#include "install/ui/edit_partition_data.h"
#include "install/ui/field_messages.h"
#include "tests/install/ui/edit_dialog_fixture.h"
#include "tools/demo_image.h"

namespace torvik::testing {
namespace {

constexpr int kDialogX = 13, kDialogY = 1;
// Row of radio button item i on the screen, and a column inside its text.
constexpr int RadioRow(int item) { return kDialogY + 5 + item; }
constexpr int kRadioX = kDialogX + 3 + 6;

const std::vector<FixtureEntry> kEntries = {{0x06, 2000, "DOS"}, {0x05, 4000, "Extended"}};

TEST_F(EditDialogTest, PromptComesBackUntilAValidIdAndNamesItsMessages) {
  Install(kEntries);
  Start();
  OpenEdit(2);
  terminal.PushAlt('o');  // type 05h has no choice of its own: the prompt asks
  struct Step {
    std::string typed;         // then Enter; "Esc" closes the box instead
    std::string_view message;  // the error box that follows, if any
  };
  const Step steps[] = {
      {"100h", kRangeErrorText},
      {"xyh", kIllegalCharacterText},
      {"h", kIllegalCharacterText},
      {"-1h", kIllegalCharacterText},
      {"05", ""},  // no letter h: again, silently
      {"Esc", ""},
      {"0Ah", ""},
  };
  for (const Step& s : steps) {
    terminal.Then([&] {
      SCOPED_TRACE(s.typed);
      EXPECT_TRUE(Shows("Edit Partition..."));
      EXPECT_TRUE(Shows("Enter partition id"));
      EXPECT_TRUE(Shows("05h")) << "pre-filled afresh each time";
      EXPECT_EQ(Slot(2)[kEntryType], 0x05) << "nothing stored while asking";
      if (s.typed == "Esc") {
        terminal.PushKey(tui::Key::Esc);
      } else {
        terminal.PushText(s.typed).PushKey(tui::Key::Enter);
      }
    });
    if (!s.message.empty()) {
      terminal.Then([&] {
        SCOPED_TRACE(s.typed);
        EXPECT_TRUE(Shows(s.message.substr(0, 20)));
        EXPECT_TRUE(Shows("Error"));
        terminal.PushKey(tui::Key::Enter);
      });
    }
  }
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Enter partition id"));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Slot(2)[kEntryType], 0x0A);
    EXPECT_EQ(Items()[1], "      2000 KB OS/2 BOOT-MANAGER AS Extended");
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, PromptKeepsOtherTypeOrStartsAtZeroForANamedOne) {
  Install(kEntries);
  Start();
  // Entry 2 (05h): OK at once keeps 05h, and the list names it.
  OpenEdit(2);
  terminal.PushAlt('o');
  terminal.Then([&] {
    EXPECT_TRUE(Shows("05h"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_EQ(Slot(2)[kEntryType], 0x05);
    EXPECT_EQ(Items()[1], "      2000 KB EXTENDED AS Extended");
    // Entry 1 (06h): choosing "FF - other" asks, starting from 00h.
    OpenEdit(1);
    terminal.PushClick(kRadioX, RadioRow(13));
    terminal.PushAlt('o');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("FF - other"));
    EXPECT_TRUE(Shows("00h"));
    terminal.PushText("FFh").PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_EQ(Slot(1)[kEntryType], 0xFF);
    EXPECT_EQ(Items()[0], "      1000 KB DUMMY AS DOS");
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

TEST_F(EditDialogTest, InputEndingInsideThePromptCancelsTheWholeEdit) {
  Install(kEntries);
  Start();
  const std::vector<std::string> itemsBefore = {"      1000 KB BIGDOS AS DOS",
                                                "      2000 KB EXTENDED AS Extended"};
  OpenEdit(2);
  TypeFields("New name", {"0", "1", "1", "1", "1", "1"});
  terminal.PushAlt('o');
  terminal.Then([&] { EXPECT_TRUE(Shows("Enter partition id")); });
  // No more steps: the input ends while the prompt waits.
  EXPECT_TRUE(RunToEndOfInput()) << "the tool ends by the end of input, not by looping";
  EXPECT_EQ(track.CurrentMbr, OnDisk()) << "nothing stored";
  EXPECT_EQ(MenuName(2).substr(0, 9), "Extended ");
  EXPECT_EQ(Items(), itemsBefore);
}

TEST_F(EditDialogTest, CheckTellsWhatOkWouldStoreAndStoresNothing) {
  Install(kEntries);
  Start();
  OpenEdit(1);
  TypeFields({}, {"1", "0", "1", "1", "0", "10"});
  terminal.PushAlt('h');
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Information"));
    EXPECT_TRUE(Shows("1008"));    // LinearSector(1, 0, 1) on 16 heads of 63
    EXPECT_TRUE(Shows("(5 KB)"));  // 10 sectors
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    ASSERT_NE(Dialog(), nullptr) << "Check leaves the dialog open";
    EXPECT_EQ(Slot(1)[kEntryStartHead], 1) << "and stores nothing";
    // An illegal field gives the same box as Ok.
    terminal.PushText("$");
    terminal.PushAlt('h');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows(kIllegalCharacterText));
    terminal.PushKey(tui::Key::Enter).PushKey(tui::Key::Esc);
  });
  terminal.Then([&] {
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(track.CurrentMbr, OnDisk());
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// The geometry the tool reads for the demo disk, as a PC BIOS reports it.
DiskGeometry DemoGeometry() {
  const std::vector<std::uint8_t> image = BuildDemoImage();
  const std::span<const std::uint8_t, 512> sector1(image.data(), 512);
  return DecodeDriveParameters(BiosGeometryForImage(sector1, image.size() / 512).reported);
}

class DemoGeometryEditTest : public EditDialogTest {
 protected:
  DemoGeometryEditTest() : EditDialogTest(DemoGeometry()) {}
};

TEST_F(DemoGeometryEditTest, LimitsAndRangeEdgesFollowTheReportedGeometry) {
  const DiskGeometry demo = DemoGeometry();
  ASSERT_EQ(demo.MaxCylinder, 39);
  ASSERT_EQ(demo.MaxHead, 15);
  ASSERT_EQ(demo.MaxSector, 63);
  Install(kEntries);
  Start();
  OpenEdit(1);
  terminal.Then([&] {
    for (int row : {5, 9}) EXPECT_EQ(terminal.TextAt(kDialogX + 45, kDialogY + row, 3), "<40");
    for (int row : {6, 10}) EXPECT_EQ(terminal.TextAt(kDialogX + 45, kDialogY + row, 3), "<16");
    for (int row : {7, 11}) EXPECT_EQ(terminal.TextAt(kDialogX + 45, kDialogY + row, 3), "<64");
  });
  struct Case {
    PositionKeys positions;
    bool stored;
  };
  const Case cases[] = {
      {{"0", "0", "1", "39", "15", "63"}, true},
      {{"0", "0", "1", "40", "15", "63"}, false},
      {{"0", "0", "1", "39", "16", "63"}, false},
      {{"0", "0", "1", "39", "15", "64"}, false},
  };
  for (const Case& c : cases) {
    terminal.Then([&] {
      if (Dialog() == nullptr) OpenEdit(1);
      TypeFields({}, c.positions);
      terminal.PushAlt('o');
    });
    terminal.Then([&] {
      SCOPED_TRACE(*c.positions[3] + "/" + *c.positions[4] + "/" + *c.positions[5]);
      EXPECT_EQ(Dialog() == nullptr, c.stored);
      if (!c.stored) {
        EXPECT_TRUE(Shows(kRangeErrorText));
        terminal.PushKey(tui::Key::Enter);
        // Back in the dialog, the name line is where Tab starts again.
        terminal.PushClick(kDialogX + 9 + 1, kDialogY + 2);
      }
    });
  }
  terminal.Then([&] {
    // 40 x 16 x 63 = 40320 sectors from 0.
    EXPECT_EQ(Load32(Slot(1), kEntrySectorCount), 40u * 16 * 63);
    terminal.PushKey(tui::Key::Esc).PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace torvik::testing
