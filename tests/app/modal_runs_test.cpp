// The application's ways of running dialogs, and its beep.

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/manager_app.h"
#include "tests/track_fixture.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/input_line.h"
#include "tui/terminal/headless_terminal.h"
#include "tests/headless_tool.h"

namespace torvik {
namespace {

using testing::HeadlessTool;

// A dialog with one input line and OK / Cancel buttons, which may refuse
// to run at all.
class NameDialog : public tui::Dialog {
 public:
  // willing decides the answer to cmValid, and destroyed, when given, is set by the destructor.
  // The flag must outlive the dialog, so the tests keep it in a local variable.
  explicit NameDialog(bool willing, bool* destroyed = nullptr)
      : tui::Dialog({20, 5, 60, 12}, "Name"), willing_(willing), destroyed_(destroyed) {
    input = Insert(std::make_unique<tui::InputLine>(tui::Rect{3, 2, 30, 3}, 20));
    Insert(
        std::make_unique<tui::Button>(tui::Rect{3, 4, 13, 6}, "O~K~", tui::cmOK, tui::bfDefault));
    Insert(std::make_unique<tui::Button>(tui::Rect{15, 4, 25, 6}, "Cancel", tui::cmCancel));
    // With the focus on the input line, a test can type at once without a Tab or a click.
    input->Focus();
  }
  ~NameDialog() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  // cmValid asks whether the dialog may run at all. The other commands go to the base class, so
  // closing behaves as in an ordinary dialog.
  bool Valid(tui::Command command) override {
    return command == tui::cmValid ? willing_ : tui::Dialog::Valid(command);
  }
  tui::InputLine* input = nullptr;

 private:
  bool willing_;
  bool* destroyed_;
};

// The track has to be on the disk before Start, because the tool reads it when it starts.
ManagerApp& StartOverOneEntry(HeadlessTool& tool) {
  testing::WriteInstalledTrack(tool.disk, {{0x06, 100, "DOS"}});
  return tool.Start();
}

// The dialogs run modally from the test, outside the tool's event loop: every
// scripted step must have run, and the input must not have ended.
class ModalRunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(terminal.ScriptUsedUp()) << "a scripted step never ran";
    EXPECT_FALSE(app.Terminating()) << "the input ran out";
  }
  // Members are initialised in the order of their declaration: tool must come first, since the
  // other two take references from it, and the last one also starts the application.
  HeadlessTool tool;
  tui::HeadlessTerminal& terminal = tool.terminal;
  ManagerApp& app = StartOverOneEntry(tool);
};

// The record has one value because the dialog has one input line; std::get throws if it is not a
// string.
std::string Text(const tui::DialogData& data) { return std::get<std::string>(data.at(0)); }

TEST_F(ModalRunTest, ExecDialogDataExchangesTheRecordUnlessCancelled) {
  struct Case {
    bool cancel;
    std::string expected;
  };
  // OK returns the edited text, "old" with "new" behind it. Cancel leaves the record at "old"
  // although the same keys were typed.
  for (const Case& c : {Case{false, "oldnew"}, Case{true, "old"}}) {
    SCOPED_TRACE(c.cancel ? "cancelled" : "OK");
    tui::DialogData data{std::string("old")};
    // The step is queued before the call, which does not return until the dialog has closed.
    terminal.Then([&] {
      EXPECT_TRUE(terminal.Find("old")) << "the control took its value from the record";
      // End puts the cursor behind the text taken from the record, so the typed part is appended
      // to it.
      terminal.PushKey(tui::Key::End).PushText("new");
      terminal.PushKey(c.cancel ? tui::Key::Esc : tui::Key::Enter);
    });
    const auto result = app.ExecDialogData(std::make_unique<NameDialog>(true), &data);
    EXPECT_EQ(result, c.cancel ? tui::cmCancel : tui::cmOK);
    EXPECT_EQ(Text(data), c.expected);
  }
}

TEST_F(ModalRunTest, ExecDialogDataWithoutRecordOrWithRefusalExchangesNothing) {
  // Without a record the dialog still runs and returns its command; the typed text goes nowhere.
  terminal.Then([&] { terminal.PushText("typed").PushKey(tui::Key::Enter); });
  EXPECT_EQ(app.ExecDialogData(std::make_unique<NameDialog>(true), nullptr), tui::cmOK);

  bool destroyed = false;
  tui::DialogData data{std::string("kept")};
  const int presentsBefore = terminal.PresentCount();
  // No input is queued for this call: a dialog that refuses cmValid must return without waiting
  // for a key.
  EXPECT_EQ(app.ExecDialogData(std::make_unique<NameDialog>(false, &destroyed), &data),
            tui::cmCancel);
  EXPECT_TRUE(destroyed) << "a refused dialog is disposed of";
  EXPECT_EQ(Text(data), "kept");
  EXPECT_EQ(terminal.PresentCount(), presentsBefore) << "nothing was shown";
}

TEST_F(ModalRunTest, ExecAndDisposeReturnsTheLowByteAndDisposes) {
  bool destroyed = false;
  terminal.Then([&] { terminal.PushKey(tui::Key::Esc); });
  EXPECT_EQ(app.ExecAndDispose(std::make_unique<NameDialog>(true, &destroyed)), tui::cmCancel);
  EXPECT_TRUE(destroyed);
}

TEST_F(ModalRunTest, BeepFallsBackToTheTerminalBellOffTheConsole) {
  if (isatty(STDOUT_FILENO))
    GTEST_SKIP() << "standard output is a terminal: it may sound a console tone";
  // The bell is counted relative to this value, so bells during the start do not matter.
  const int before = terminal.BellCount();
  app.Beep();
  EXPECT_EQ(terminal.BellCount(), before + 1);
}

TEST_F(ModalRunTest, MenuNamesShowAsCodePage437Characters) {
  HeadlessTool other;
  // In code page 437 the bytes 0x84, 0x94 and 0x81 are ä, ö and ü. The name must be on the disk
  // before the start, hence a second tool.
  testing::WriteInstalledTrack(other.disk, {{0x06, 100, "Ger\x84te \x94\x81"}});
  other.Start();
  other.terminal.Then([&] {
    EXPECT_TRUE(
        other.Shows("Gerä"
                    "te öü"))
        << other.terminal.RowText(3);
    other.terminal.PushAlt('x');
  });
  EXPECT_TRUE(other.Run());
}

}  // namespace
}  // namespace torvik
