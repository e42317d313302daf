// The main window and the About box headless in the real application: every
// control at its bounds with its text and command, the labels' links, the
// Tab order over all selectable controls and the first focus.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared_ui/commands.h"
#include "app/manager_app.h"
#include "tests/doubles/fault_device.h"
#include "tests/headless_tool.h"
#include "tests/track_fixture.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/label.h"
#include "tui/list_box.h"
#include "tui/scroll_bar.h"
#include "tui/static_text.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik {
namespace {

using testing::HeadlessTool;

using testing::FixtureEntry;
using testing::kSmallDisk;
using testing::WriteInstalledTrack;
using testing::WritePlainTrack;

using MainWindowTest = testing::HeadlessToolTest;

// Tests that need the boot manager installed write these to the disk before Start.
const std::vector<FixtureEntry> kTwoEntries = {{0x06, 2000, "MS-DOS 6.22"},
                                               {0x07, 4000, "Windows NT"}};

// Queues one step that inspects the window while the application runs. A failed ASSERT leaves only
// that step, before its Alt+X, so the script then runs out without a quit and Run fails as well.
TEST_F(MainWindowTest, ControlsStandAtTheirBoundsWithTheirTextsAndCommands) {
  WriteInstalledTrack(disk, kTwoEntries);
  Start();
  struct ButtonRow {
    tui::Rect bounds;
    const char* title;
    tui::Command command;
  };
  // Rows stand in insertion order, because they are compared with the window's children by index.
  // Right and bottom edges are exclusive: Add ends at row 3, where Edit begins. One row stays free
  // between Dummy and Install.
  const ButtonRow buttons[] = {
      {{65, 1, 78, 3}, "~A~dd", cmAdd},
      {{65, 3, 78, 5}, "~E~dit", cmEdit},
      {{65, 5, 78, 7}, "~R~emove", cmRemove},
      {{65, 7, 78, 9}, "Re~l~oad", cmReload},
      {{65, 9, 78, 11}, "~S~ave", cmSave},
      {{65, 11, 78, 13}, "~D~ummy", cmDummy},
      {{65, 14, 78, 16}, "~I~nstall", cmInstall},
      {{65, 16, 78, 18}, "DeIns~t~all", cmDeinstall},
      {{65, 18, 78, 20}, "~O~verview", cmOverview},
      {{65, 20, 78, 22}, "E~x~it", tui::cmQuit},
  };
  terminal.Then([&] {
    tui::Dialog* window = app->MainWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Bounds(), (tui::Rect{0, 0, 80, 23}));
    EXPECT_EQ(window->Title(), "");
    EXPECT_EQ(window->flags, 0u) << "neither moved, resized, zoomed nor closed";
    EXPECT_EQ(terminal.TextAt(0, 1, 5), "╔════") << "no close icon in the frame";
    EXPECT_EQ(window->DefaultButton(), nullptr);

    // Everything that is not a button, a list or a label is a hidden scroll bar.
    std::vector<tui::Button*> shownButtons;
    std::vector<tui::ListBox*> lists;
    std::vector<tui::Label*> labels;
    // Sorts the children by type. Each vector keeps the insertion order, which the index
    // comparisons below depend on.
    for (tui::View* child : window->Children()) {
      if (auto* b = dynamic_cast<tui::Button*>(child))
        shownButtons.push_back(b);
      else if (auto* l = dynamic_cast<tui::ListBox*>(child))
        lists.push_back(l);
      else if (auto* t = dynamic_cast<tui::Label*>(child))
        labels.push_back(t);
      else {
        ASSERT_NE(dynamic_cast<tui::ScrollBar*>(child), nullptr);
        EXPECT_TRUE(child->Bounds().Empty()) << "a scroll bar is never drawn";
      }
    }
    // Asserted and not just expected, since the loop would otherwise index past the end of a
    // shorter vector.
    ASSERT_EQ(shownButtons.size(), std::size(buttons));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
      SCOPED_TRACE(buttons[i].title);
      EXPECT_EQ(shownButtons[i]->Bounds(), buttons[i].bounds);
      EXPECT_EQ(shownButtons[i]->Title(), buttons[i].title);
      EXPECT_EQ(shownButtons[i]->GetCommand(), buttons[i].command);
      EXPECT_FALSE(shownButtons[i]->IsDefault());
    }
    ASSERT_EQ(lists.size(), 2u);
    // The application's own pointers must name the very lists that stand in the window, with the
    // primary list inserted first.
    EXPECT_EQ(lists[0], app->PrimaryList);
    EXPECT_EQ(lists[1], app->BootList);
    EXPECT_EQ(app->PrimaryList->Bounds(), (tui::Rect{3, 2, 62, 15}));
    EXPECT_EQ(app->BootList->Bounds(), (tui::Rect{3, 17, 62, 21}));
    ASSERT_EQ(labels.size(), 2u);
    // The label is 25 - 2 = 23 columns wide: one blank and the 22 letters of its text.
    EXPECT_EQ(labels[0]->Bounds(), (tui::Rect{2, 1, 25, 2}));
    EXPECT_EQ(labels[0]->Link(), app->PrimaryList);
    EXPECT_EQ(labels[1]->Bounds(), (tui::Rect{2, 16, 12, 17}));
    EXPECT_EQ(labels[1]->Link(), app->BootList);
    // The window starts in screen row 1; a label draws a blank first.
    EXPECT_EQ(terminal.TextAt(3, 2, 22), "Primary partitiontable");
    EXPECT_EQ(terminal.TextAt(3, 17, 9), "Boottable");
    // Insertion order: the buttons, then each list followed by its label.
    const auto& children = window->Children();
    // Gives a view's position among the children; a view that is not there gets the number of
    // children.
    const auto at = [&](const tui::View* v) {
      return std::find(children.begin(), children.end(), v) - children.begin();
    };
    EXPECT_LT(at(shownButtons.back()), at(app->PrimaryList));
    EXPECT_EQ(at(labels[0]), at(app->PrimaryList) + 1);
    EXPECT_LT(at(labels[0]), at(app->BootList));
    EXPECT_EQ(at(labels[1]), at(app->BootList) + 1);
    // Comes last, so the tool quits only after all the checks above were reached.
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

// Walks the focus once around the window in each direction, with and without the boot manager. It
// is not a fixture test because each pass of the loop needs a fresh tool with its own disk.
TEST(MainWindowTabTest, TabAndShiftTabWalkEveryEnabledControlInInsertionOrder) {
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "not installed");
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& disk = headless.disk;
    if (installed)
      WriteInstalledTrack(disk, kTwoEntries);
    else
      WritePlainTrack(disk, 0x00, 0x00);
    tui::HeadlessTerminal& terminal = headless.terminal;
    ManagerApp& app = headless.Start();
    // The queued steps fill these by reference during Run, so they are declared outside the steps
    // and read only after it.
    std::vector<tui::View*> expected;
    std::vector<tui::View*> forward;
    std::vector<tui::View*> backward;
    terminal.Then([&] {
      EXPECT_EQ(app.MainWindow->Current(), app.BootList) << "the last control has the focus";
      for (tui::View* child : app.MainWindow->Children()) {
        if (auto* button = dynamic_cast<tui::Button*>(child)) {
          // A button counts only while its command is enabled; the lists always count.
          if (app.CommandEnabled(button->GetCommand())) expected.push_back(child);
        } else if (dynamic_cast<tui::ListBox*>(child) != nullptr) {
          expected.push_back(child);
        }
      }
      // Disabled buttons take no focus: without the boot manager only
      // Install, Overview, Exit and the two lists do.
      EXPECT_EQ(expected.size(), installed ? 12u : 5u);
    });
    // The key steps are queued before Run, when the expected list is still empty, so their number
    // has to be given here. The first step checks the same two numbers against the real window.
    const std::size_t steps = installed ? 12 : 5;
    for (std::size_t i = 0; i < steps; ++i) {
      // The key is pushed in one step and the focus read in the next, so the application can
      // handle the key in between.
      terminal.Then([&] { terminal.PushKey(tui::Key::Tab); });
      terminal.Then([&] { forward.push_back(app.MainWindow->Current()); });
    }
    for (std::size_t i = 0; i < steps; ++i) {
      terminal.Then([&] {
        // Here the focus is read before the key is pushed. The first value is therefore the boot
        // list, where the forward walk ended, and the last is the first control.
        backward.push_back(app.MainWindow->Current());
        terminal.PushKey(tui::Key::ShiftTab);
      });
    }
    terminal.Then([&] { terminal.PushAlt('x'); });
    ASSERT_TRUE(headless.Run());
    EXPECT_FALSE(app.Terminating()) << "every step ran";
    // From the last control Tab wraps to the first and walks back to it;
    // Shift-Tab walks the other way.
    EXPECT_EQ(forward, expected);
    // The backward walk starts at the last control, so it equals the expected order reversed, with
    // no shift.
    EXPECT_EQ(backward, std::vector<tui::View*>(expected.rbegin(), expected.rend()));
  }
}

TEST_F(MainWindowTest, AboutBoxStandsAtItsBoundsWithTheOkButtonFocused) {
  WriteInstalledTrack(disk, kTwoEntries);
  Start();
  // Queued ahead of the step, so the About box is open by the time the checks run.
  terminal.PushKey(tui::Key::F10);
  terminal.Then([&] {
    auto* about = dynamic_cast<tui::Dialog*>(app->Desktop().Current());
    ASSERT_NE(about, nullptr);
    // The main window is a dialog too, so the cast alone would not show that the box opened.
    ASSERT_NE(about, app->MainWindow);
    EXPECT_EQ(about->Bounds(), (tui::Rect{16, 5, 63, 19}));
    EXPECT_EQ(about->Title(), "About...");
    const auto& children = about->Children();
    ASSERT_EQ(children.size(), 6u);
    struct TextRow {
      tui::Rect bounds;
      const char* text;  // empty: the author or year line, whose words are free
    };
    // In child order: the five texts come first and the OK button is the sixth child.
    const TextRow texts[] = {
        {{20, 2, 26, 3}, "TORVIK"},
        {{4, 4, 43, 5}, "Management Tool for Orvale-Boot-Manager"},
        {{17, 5, 29, 6}, "Release 1.00"},
        {{10, 7, 35, 8}, ""},
        {{16, 9, 30, 10}, ""},
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      SCOPED_TRACE(::testing::Message() << "control " << i + 1);
      const auto* text = dynamic_cast<const tui::StaticText*>(children[i]);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->Bounds(), texts[i].bounds);
      if (*texts[i].text != '\0') {
        EXPECT_EQ(text->Text(), texts[i].text);
      }
      EXPECT_FALSE(text->Text().empty());
      // A text must fit its field: TORVIK has 6 characters and its field is 26 - 20 = 6 columns
      // wide.
      EXPECT_LE(static_cast<int>(text->Text().size()), texts[i].bounds.Width());
    }
    auto* ok = dynamic_cast<tui::Button*>(children[5]);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Bounds(), (tui::Rect{18, 11, 28, 13}));
    EXPECT_EQ(ok->Title(), "OK");
    // OK sends the cancel command, as the box has nothing to hand back.
    EXPECT_EQ(ok->GetCommand(), tui::cmCancel);
    EXPECT_TRUE(ok->IsDefault());
    EXPECT_EQ(about->Current(), ok);
    // The dialog's frame is at desktop (16, 5), screen row 6.
    EXPECT_EQ(terminal.TextAt(16 + 20, 6 + 2, 6), "TORVIK");
    // Enter goes to the focused OK button and closes the box; Alt+X then ends the tool from the
    // main window.
    terminal.PushKey(tui::Key::Enter).PushAlt('x');
  });
  EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace torvik
