/*
 * Runs message and input boxes on a terminal without a screen and checks the command that closes
 * them. The input and any steps are queued before the call, because the call blocks until the box
 * is closed; steps run while the box is on the screen. The box is not given an application, so one
 * must exist for as long as the call lasts.
 */
#include "tui/message_box.h"

#include <gtest/gtest.h>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/terminal/headless_terminal.h"

namespace tui {
namespace {

struct Case {
  const char* name;
  unsigned options;
  const char* title;
  const char* button;  // the text of the button that is clicked, or "" for Esc
  Command expected;
};

TEST(MessageBoxTest, EachButtonGivesItsCommandAndEscGivesCancel) {
  const Case cases[] = {
      {"Yes", mfWarning | mfYesNoCancel, "Warning", "Yes", cmYes},
      {"No", mfConfirmation | mfYesNoCancel, "Confirm", "No", cmNo},
      {"Cancel", mfConfirmation | mfYesNoCancel, "Confirm", "Cancel", cmCancel},
      {"OK", mfError | mfOKButton, "Error", "OK", cmOK},
      {"OK of OK/Cancel", mfInformation | mfOKCancel, "Information", "OK", cmOK},
      {"Esc", mfWarning | mfYesNoCancel, "Warning", "", cmCancel},
      {"Esc with OK only", mfError | mfOKButton, "Error", "", cmCancel},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    bool sawText = false;
    bool sawTitle = false;
    term.Then([&] {
      // The message may be broken over two rows, so its halves are also accepted separately.
      sawText = term.Find("Are you sure to remove partition?").has_value() ||
                (term.Find("Are you sure to remove") && term.Find("partition?"));
      sawTitle = term.Find(std::string(" ") + tc.title + " ").has_value();
      // An empty button text stands for Esc. If the button is not found, nothing is pressed and
      // the end of input gives cmCancel.
      if (*tc.button == '\0') {
        term.PushKey(Key::Esc);
      } else if (auto at = term.Find(tc.button)) {
        term.PushClick(at->x, at->y);
      }
    });
    EXPECT_EQ(MessageBox("Are you sure to remove partition?", tc.options), tc.expected);
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawTitle);
  }
}

TEST(MessageBoxTest, HotLettersAndEnterOnTheDefaultButton) {
  struct KeyCase {
    const char* name;
    Event key;
    Command expected;
  };
  const KeyCase cases[] = {
      {"plain n", Event::FromKey(Key::Char, 'n'), cmNo},
      {"Alt-Y", Event::FromKey(Key::Char, 'y', true), cmYes},
      {"Enter presses the first button", Event::FromKey(Key::Enter), cmYes},
  };
  for (const KeyCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    // The letter works with and without Alt, since the box has no text field to take it.
    term.PushEvent(tc.key);
    EXPECT_EQ(MessageBox("Activate now?", mfWarning | mfYesNoCancel), tc.expected);
  }
}

TEST(MessageBoxTest, RestoresTheCommandSet) {
  HeadlessTerminal term;
  Application app(term);
  app.DisableCommand(208);
  // The command is switched on while the box is open; the set from before the call must be back
  // afterwards, so 208 ends up disabled.
  term.Then([&] {
    app.EnableCommand(208);
    term.PushKey(Key::Esc);
  });
  MessageBox("x", mfInformation | mfOKButton);
  EXPECT_FALSE(app.CommandEnabled(208));
}

TEST(InputBoxTest, OkGivesTheTypedTextAndCancelKeepsTheOld) {
  struct IbCase {
    const char* name;
    Key closing;
    Command expected;
    const char* text;
  };
  const IbCase cases[] = {
      {"Enter presses OK", Key::Enter, cmOK, "0Ah"},
      {"Esc cancels", Key::Esc, cmCancel, "05h"},
  };
  for (const IbCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    std::string text = "05h";
    bool prefilled = false;
    // The old text is offered first, and typing replaces it: the result is "0Ah", not "05h0Ah".
    // The caller's string changes on cmOK and keeps "05h" on cmCancel.
    term.Then([&] {
      prefilled = term.Find("05h").has_value() && term.Find("Enter partition id").has_value();
      term.PushText("0Ah").PushKey(tc.closing);
    });
    EXPECT_EQ(InputBox("Edit Partition...", "Enter partition id", text, 4), tc.expected);
    EXPECT_EQ(text, tc.text);
    EXPECT_TRUE(prefilled);
  }
}

}  // namespace
}  // namespace tui
