// Modal runs: the enabled commands come back exactly, events reach only the
// modal dialog, and the end of input ends every run.

#include <gtest/gtest.h>

#include <memory>

#include "tui/application.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/message_box.h"
#include "tui/terminal/headless_terminal.h"

namespace tui {
namespace {

// Two command numbers of the test's own: the first tells a dialog to act, the second is the one
// whose enabled state is watched.
constexpr Command cmToggle = 300;
constexpr Command cmProbe = 301;

// Enables cmProbe when it receives cmToggle.
class EnablingDialog : public Dialog {
 public:
  EnablingDialog() : Dialog(Rect{10, 5, 50, 15}, "Probe") {}
  void HandleEvent(Event& event) override {
    // The base class goes first; the command is looked at here if it is still in the event
    // afterwards.
    Dialog::HandleEvent(event);
    if (event.kind == EventKind::Command && event.command == cmToggle) {
      Application::Current()->EnableCommand(cmProbe);
      // One command is switched on and another off, so that restoring is checked in both
      // directions.
      Application::Current()->DisableCommand(cmOK);
      event.Clear();
    }
  }
};

TEST(ModalRun, RestoresTheCommandSetEvenWhenTheDialogChangedIt) {
  HeadlessTerminal term;
  Application app(term);
  app.DisableCommand(cmProbe);
  const CommandSet before = app.EnabledCommands();

  EnablingDialog dialog;
  bool enabledWhileRunning = false;
  // The first step posts the command and the second runs after the dialog has handled it, while
  // the dialog is still open. Looking after ExecView would show the restored set instead.
  term.Then([&] { app.PutEvent(Event::FromCommand(cmToggle)); }).Then([&] {
    enabledWhileRunning = app.CommandEnabled(cmProbe);
    term.PushKey(Key::Esc);
  });
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  EXPECT_TRUE(enabledWhileRunning);
  EXPECT_FALSE(app.CommandEnabled(cmProbe));
  EXPECT_TRUE(app.CommandEnabled(cmOK));
  EXPECT_EQ(app.EnabledCommands(), before);
}

TEST(ModalRun, DefaultCommandSetHasWindowCommandsDisabled) {
  HeadlessTerminal term;
  Application app(term);
  for (Command c : {cmClose, cmZoom, cmResize, cmNext, cmPrev})
    EXPECT_FALSE(app.CommandEnabled(c)) << c;
  // Commands start out enabled up to the largest number, 65535, apart from the window commands
  // above.
  for (Command c :
       {cmQuit, cmOK, cmCancel, cmYes, cmNo, Command{100}, Command{216}, Command{65535}})
    EXPECT_TRUE(app.CommandEnabled(c)) << c;
}

TEST(ModalRun, EndOfInputEndsTheRunWithCancelAndEveryLaterOne) {
  HeadlessTerminal term;
  Application app(term);
  Dialog dialog(Rect{10, 5, 50, 15}, "Nothing typed");
  // Nothing is queued, so the first wait for input already meets its end.
  EXPECT_EQ(app.ExecView(dialog), cmCancel);
  EXPECT_TRUE(app.Terminating());
  // The end of input is remembered by the application, so a later box gives cmCancel without being
  // answered.
  EXPECT_EQ(MessageBox("Asked after the end", mfWarning | mfYesNoCancel), cmCancel);
  app.Run();  // returns at once instead of waiting for input that never comes
  EXPECT_EQ(app.Desktop().Children().size(), 0u);
}

// A nested run that meets the end of input ends the run around it too.
class NestingDialog : public Dialog {
 public:
  NestingDialog() : Dialog(Rect{5, 2, 60, 18}, "Outer") {}
  Command inner = 0;
  void HandleEvent(Event& event) override {
    Dialog::HandleEvent(event);
    if (event.kind == EventKind::Command && event.command == cmToggle) {
      // The event is cleared before the nested run starts, so the command counts as handled by the
      // time the inner box takes over.
      event.Clear();
      inner = MessageBox("Inner", mfInformation | mfOKButton);
    }
  }
};

TEST(ModalRun, EndOfInputInsideANestedRunEndsBoth) {
  HeadlessTerminal term;
  Application app(term);
  NestingDialog outer;
  // After this step there is no more input: the inner box meets the end first and gives cmCancel,
  // then the outer run ends the same way.
  term.Then([&] { app.PutEvent(Event::FromCommand(cmToggle)); });
  EXPECT_EQ(app.ExecView(outer), cmCancel);
  EXPECT_EQ(outer.inner, cmCancel);
}

TEST(ModalRun, EventsGoToTheModalDialogOnly) {
  HeadlessTerminal term;
  Application app(term);
  // The window behind holds a button at columns 2 to 11 and rows 2 to 3. The desktop starts at
  // screen cell (1, 1), so the click at screen (4, 3) falls on desktop (3, 2), inside that button.
  auto* behind = app.Desktop().Insert(std::make_unique<Dialog>(Rect{0, 0, 80, 23}, ""));
  behind->Insert(std::make_unique<Button>(Rect{2, 2, 12, 4}, "~Q~uit", cmQuit));
  Dialog front(Rect{20, 5, 60, 15}, "Front");
  front.Insert(std::make_unique<Button>(Rect{2, 2, 12, 4}, "~O~k", cmOK));
  // Alt-Q belongs to the window behind: ignored. A click on that button too.
  term.PushAlt('q').PushClick(1 + 3, 1 + 2).PushAlt('o');
  EXPECT_EQ(app.ExecView(front), cmOK);
  EXPECT_FALSE(app.Terminating());
  EXPECT_EQ(app.Desktop().Current(), behind);
}

TEST(ModalRun, AltXPostsQuitAndRunReturns) {
  HeadlessTerminal term;
  Application app(term);
  term.PushAlt('x');
  app.Run();
  // Terminating tells the end of input from a wanted quit; false here means that Alt-X ended the
  // loop.
  EXPECT_FALSE(app.Terminating());
  ASSERT_TRUE(term.Find("Alt-X Exit"));
  // Row 24 is the status line, where the click in StatusLineTest goes too.
  EXPECT_EQ(term.Find("Alt-X Exit")->y, 24);
}

}  // namespace
}  // namespace tui

namespace tui {
namespace {

// Refuses to end with cmOK until allowed.
class GuardedDialog : public Dialog {
 public:
  GuardedDialog() : Dialog(Rect{10, 5, 50, 15}, "Guarded") {}
  bool allowOk = false;
  // Refuses cmOK alone, so Esc still closes the dialog while cmOK is not allowed.
  bool Valid(Command c) override { return c != cmOK || allowOk; }
};

TEST(ModalRun, WaysToEndADialog) {
  struct Case {
    const char* name;
    std::vector<Event> input;
    bool allowOk;
    Command expected;
  };
  // The dialog's close icon is at desktop (12, 5), screen (13, 6).
  const Event iconPress = Event::FromMouse(13, 6, MouseAction::Press);
  // In the refused case the dialog must outlive cmOK and end with the Esc after it. Command 250
  // likewise passes without effect, and cmNo behind it gives the result.
  const Case cases[] = {
      {"Esc", {Event::FromKey(Key::Esc)}, true, cmCancel},
      {"close icon", {iconPress}, true, cmCancel},
      {"cmYes", {Event::FromCommand(cmYes)}, true, cmYes},
      {"cmNo", {Event::FromCommand(cmNo)}, true, cmNo},
      {"cmOK allowed", {Event::FromCommand(cmOK)}, true, cmOK},
      {"cmOK refused, then Esc",
       {Event::FromCommand(cmOK), Event::FromKey(Key::Esc)},
       false,
       cmCancel},
      {"a tool command does not end it",
       {Event::FromCommand(250), Event::FromCommand(cmNo)},
       true,
       cmNo},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    GuardedDialog d;
    d.allowOk = tc.allowOk;
    for (const Event& e : tc.input) term.PushEvent(e);
    EXPECT_EQ(app.ExecView(d), tc.expected);
    // The end of input gives cmCancel as well, so this check shows that the queued event closed
    // the dialog.
    EXPECT_FALSE(app.Terminating());
  }
}

TEST(StatusLineTest, ClickOrKeyPostsTheCommandOnlyWhileEnabled) {
  struct Case {
    const char* name;
    bool quitEnabled;
    bool byMouse;
    bool quits;
  };
  const Case cases[] = {
      {"Alt-X", true, false, true},
      {"click on the item", true, true, true},
      {"Alt-X while disabled", false, false, false},
      {"click while disabled", false, true, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    // The command is disabled, not the item, so the key and the click must both be checked against
    // the enabled set.
    if (!tc.quitEnabled) app.DisableCommand(cmQuit);
    if (tc.byMouse)
      term.PushClick(3, 24);
    else
      term.PushAlt('x');
    app.Run();
    // Without the quit the loop only ends because the input did.
    EXPECT_EQ(app.Terminating(), !tc.quits);
  }
}

}  // namespace
}  // namespace tui
