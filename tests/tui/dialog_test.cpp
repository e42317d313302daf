// Focus, hot keys, default buttons, disabled buttons and data exchange in
// dialogs, driven through the headless terminal.

#include <gtest/gtest.h>

#include <memory>

#include "tui/application.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/list_box.h"
#include "tui/static_text.h"
#include "tui/terminal/headless_terminal.h"

namespace tui {
namespace {

constexpr Command cmFirst = 300;

// Dialog at desktop (10, 2), i.e. screen (10, 3): control (x, y) is at
// screen (10 + x, 3 + y).
constexpr int kLeft = 10;
// A screen row. The tests pass kTop - 1 to the Dialog, whose bounds count from the desktop's first
// row, and use kTop itself for clicks and for reading the screen.
constexpr int kTop = 3;

// Borrowed pointers to the controls; the dialog owns them, so they must not be used after it is
// gone.
struct Controls {
  InputLine* input = nullptr;
  ListBox* list = nullptr;
  Button* yes = nullptr;
  Button* no = nullptr;
  Button* ok = nullptr;
};

// The order of the Insert calls is the Tab order the focus tests expect, and the last button
// inserted starts with the focus. Each label follows its control because it needs the pointer to
// it. The labels and the static text take no part in the Tab order.
Controls Build(Dialog& d, unsigned okFlags = bfNormal) {
  Controls c;
  c.input = d.Insert(std::make_unique<InputLine>(Rect{3, 2, 20, 3}, 10));
  d.Insert(std::make_unique<Label>(Rect{3, 1, 12, 2}, "~W~ord", c.input));
  d.Insert(std::make_unique<StaticText>(Rect{22, 2, 30, 3}, "note"));
  c.list = d.Insert(std::make_unique<ListBox>(Rect{3, 4, 20, 8}, 1));
  d.Insert(std::make_unique<Label>(Rect{3, 3, 12, 4}, "~L~ist", c.list));
  c.yes = d.Insert(std::make_unique<Button>(Rect{24, 4, 34, 6}, "~Y~es", cmYes));
  c.no = d.Insert(std::make_unique<Button>(Rect{24, 6, 34, 8}, "~N~o", cmNo));
  c.ok = d.Insert(std::make_unique<Button>(Rect{24, 8, 34, 10}, "O~K~", cmOK, okFlags));
  return c;
}

TEST(DialogFocus, LastSelectableInsertedStartsFocusedAndTabFollowsInsertionOrder) {
  HeadlessTerminal term;
  Application app(term);
  Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Focus");
  Controls c = Build(d);
  EXPECT_EQ(d.Current(), c.ok);

  // The focus starts on OK, so the first step already wraps round to the input line, and the last
  // step wraps again.
  const std::vector<View*> forward = {c.input, c.list, c.yes, c.no, c.ok, c.input};
  for (View* expected : forward) {
    ASSERT_TRUE(d.FocusNext(true));
    EXPECT_EQ(d.Current(), expected);
  }
  // Carries on from the input line, where the forward loop ended, so the first step back wraps to
  // OK.
  const std::vector<View*> backward = {c.ok, c.no, c.yes, c.list, c.input};
  for (View* expected : backward) {
    Event tab = Event::FromKey(Key::ShiftTab);
    d.HandleEvent(tab);
    // The dialog clears an event it has used, so nobody else acts on the same key.
    EXPECT_EQ(tab.kind, EventKind::Nothing);
    EXPECT_EQ(d.Current(), expected);
  }
}

TEST(DialogFocus, TabSkipsButtonsWhoseCommandIsDisabled) {
  HeadlessTerminal term;
  Application app(term);
  app.DisableCommand(cmNo);
  Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Focus");
  Controls c = Build(d);
  c.yes->Focus();
  // From Yes the next button in order is No; with its command disabled the focus moves on to OK.
  d.FocusNext(true);
  EXPECT_EQ(d.Current(), c.ok);
}

struct HotKeyCase {
  const char* name;
  bool focusInput;  // else the list has the focus
  Event key;
  Command expected;       // cmCancel: nothing pressed, Esc ended the run
  const char* inputText;  // what the input line holds afterwards
};

TEST(DialogHotKeys, AltAlwaysWorksAndPlainLettersOnlyOutsideInputLines) {
  const HotKeyCase cases[] = {
      {"Alt-N, input focused", true, Event::FromKey(Key::Char, 'n', true), cmNo, ""},
      {"Alt-K upper case, list focused", false, Event::FromKey(Key::Char, 'K', true), cmOK, ""},
      {"plain y, list focused", false, Event::FromKey(Key::Char, 'y'), cmYes, ""},
      {"plain y, input focused", true, Event::FromKey(Key::Char, 'y'), cmCancel, "y"},
      {"plain letter of no button", false, Event::FromKey(Key::Char, 'q'), cmCancel, ""},
  };
  for (const HotKeyCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Keys");
    Controls c = Build(d);
    (tc.focusInput ? static_cast<View*>(c.input) : c.list)->Focus();
    // Esc is queued behind the key under test. If the key presses a button, the run ends with that
    // command before Esc is read; otherwise Esc ends it with cmCancel.
    term.PushEvent(tc.key).PushKey(Key::Esc);
    EXPECT_EQ(app.ExecView(d), tc.expected);
    EXPECT_EQ(c.input->Text(), tc.inputText);
  }
}

TEST(DialogHotKeys, LabelHotKeyAndClickFocusTheLinkedControl) {
  HeadlessTerminal term;
  Application app(term);
  Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Labels");
  Controls c = Build(d);
  View* seenAfterAltL = nullptr;
  View* seenAfterClick = nullptr;
  // The focus is read from steps inside the modal run, after each input has been handled. It
  // starts on OK, so both moves, to the list and then to the input line, show as changes.
  term.PushAlt('l')
      .Then([&] {
        seenAfterAltL = d.Current();
        // Dialog cell (5, 1), inside the label that spans columns 3 to 11 of row 1.
        term.PushClick(kLeft + 5, kTop + 1);  // on "Word"
      })
      .Then([&] {
        seenAfterClick = d.Current();
        term.PushKey(Key::Esc);
      });
  app.ExecView(d);
  EXPECT_EQ(seenAfterAltL, c.list);
  EXPECT_EQ(seenAfterClick, c.input);
}

struct PressCase {
  const char* name;
  std::vector<Event> input;
};

TEST(DisabledButton, CannotBePressedByKeyOrMouse) {
  // Dialog cell (26, 4), on the Yes button, which covers columns 24 to 33 from row 4 on.
  const Event click = Event::FromMouse(kLeft + 26, kTop + 4, MouseAction::Press);
  Event release = click;
  release.mouse.action = MouseAction::Release;
  const PressCase cases[] = {
      {"Alt+hot letter", {Event::FromKey(Key::Char, 'y', true)}},
      {"plain hot letter", {Event::FromKey(Key::Char, 'y')}},
      {"mouse press and release", {click, release}},
      {"Enter on the focused button", {Event::FromKey(Key::Enter)}},
      {"Space on the focused button", {Event::FromKey(Key::Char, ' ')}},
  };
  for (const PressCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Disabled");
    Controls c = Build(d);
    c.yes->Focus();  // focused while enabled, then its command goes
    // Disabling comes after Focus because Tab would skip a disabled button. This way the Enter and
    // Space cases really reach one.
    app.DisableCommand(cmYes);
    for (const Event& e : tc.input) term.PushEvent(e);
    std::uint8_t attrOfFace = 0;
    // Reads the colour while the dialog is still on the screen and after the input has been
    // handled, and only then sends Esc.
    term.Then([&] {
      attrOfFace = term.Attr(kLeft + 28, kTop + 4);
      term.PushKey(Key::Esc);
    });
    // Any press would have ended the run with cmYes, so cmCancel shows that the input had no
    // effect.
    EXPECT_EQ(app.ExecView(d), cmCancel);
    EXPECT_EQ(attrOfFace, MakeAttr(kDarkGray, kGreen));
  }
}

TEST(DisabledButton, IsPressableAgainOnceEnabled) {
  HeadlessTerminal term;
  Application app(term);
  Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Enabled");
  Build(d);
  app.DisableCommand(cmYes);
  // Alt-Y comes while the command is disabled; the next step enables it and clicks the button. No
  // Esc is queued, so the run has to end through the button itself.
  term.PushAlt('y').Then([&] {
    app.EnableCommand(cmYes);
    term.PushClick(kLeft + 26, kTop + 4);
  });
  EXPECT_EQ(app.ExecView(d), cmYes);
}

struct EnterCase {
  const char* name;
  bool withDefault;
  bool focusButton;  // focus the No button, else the input line
  Command expected;
};

TEST(DefaultButton, EnterPressesItUnlessAButtonIsFocused) {
  // A focused button takes Enter for itself, even when another is the default. With neither a
  // focused nor a default button Enter does nothing, and the Esc queued behind it gives cmCancel.
  const EnterCase cases[] = {
      {"input focused, default OK", true, false, cmOK},
      {"No focused, default OK", true, true, cmNo},
      {"input focused, no default", false, false, cmCancel},
  };
  for (const EnterCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    Dialog d(Rect{kLeft, kTop - 1, kLeft + 40, kTop + 11}, "Enter");
    Controls c = Build(d, tc.withDefault ? bfDefault : bfNormal);
    (tc.focusButton ? static_cast<View*>(c.no) : c.input)->Focus();
    term.PushKey(Key::Enter).PushKey(Key::Esc);
    EXPECT_EQ(app.ExecView(d), tc.expected);
  }
}

TEST(DialogData, ControlsTakeAndGiveTheRecordInInsertionOrder) {
  HeadlessTerminal term;
  Application app(term);
  Dialog d(Rect{0, 0, 40, 10}, "Data");
  auto* first = d.Insert(std::make_unique<InputLine>(Rect{1, 1, 20, 2}, 5));
  auto* second = d.Insert(std::make_unique<InputLine>(Rect{1, 2, 20, 3}, 40));
  // The first value goes to the first control inserted, the second to the next. The limits of 5
  // and 40 characters show that each field cuts its own value.
  d.SetData({std::string("abcdefgh"), std::string("second")});
  EXPECT_EQ(first->Text(), "abcde");  // cut to the field's limit
  EXPECT_EQ(second->Text(), "second");
  // The record read back holds the shortened text, not the one passed in.
  EXPECT_EQ(d.GetData(), (DialogData{std::string("abcde"), std::string("second")}));
}

TEST(InputLineEditing, KeysEditWithinTheLimit) {
  struct Case {
    const char* name;
    std::vector<Event> keys;
    const char* expected;
  };
  // The cast keeps a character code above 127 from turning negative where char is signed.
  auto ch = [](char c) { return Event::FromKey(Key::Char, static_cast<std::uint8_t>(c)); };
  auto key = [](Key k) { return Event::FromKey(k); };
  // Each case starts with "123" wholly selected. In the Backspace and Delete case, Home and Right
  // put the cursor behind the 1; Backspace removes the 1, leaving "23", and Delete then removes
  // the 2, leaving "3".
  const Case cases[] = {
      {"typing replaces the selected text", {ch('x')}, "x"},
      {"End keeps the text and appends", {key(Key::End), ch('4')}, "1234"},
      {"limit of 5 stops typing", {key(Key::End), ch('4'), ch('5'), ch('6')}, "12345"},
      {"Home inserts in front", {key(Key::Home), ch('0')}, "0123"},
      {"Backspace and Delete",
       {key(Key::Home), key(Key::Right), key(Key::Backspace), key(Key::Delete)},
       "3"},
      {"Insert switches to overwrite", {key(Key::Home), key(Key::Insert), ch('9')}, "923"},
      {"Backspace on a selection clears it", {key(Key::Backspace)}, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The line is used without a dialog or an application, so events go straight to it.
    InputLine line(Rect{0, 0, 10, 1}, 5);
    line.SetText("123");
    // Takes a copy of each event, because HandleEvent needs one it may change and the table is
    // const.
    for (Event e : tc.keys) line.HandleEvent(e);
    EXPECT_EQ(line.Text(), tc.expected);
  }
}

TEST(InputLineEditing, TypedCp437CharactersArriveAndTheFieldScrolls) {
  HeadlessTerminal term;
  Application app(term);
  Dialog d(Rect{0, 0, 40, 6}, "Typing");
  // Six columns: an arrow cell at each end and four characters between.
  auto* line = d.Insert(std::make_unique<InputLine>(Rect{2, 2, 8, 3}, 10));
  std::string shown;
  CursorState cursor;
  // The text and the cursor are captured inside the run, while the field is drawn and has the
  // focus.
  term.PushText("abcdefg\u00e4").Then([&] {
    shown = term.TextAt(2, 3, 6);  // desktop row 2 is screen row 3
    cursor = term.Cursor();
    term.PushKey(Key::Esc);
  });
  app.ExecView(d);
  // The typed letter U+00E4 is stored as the single CP437 byte 0x84, so the text is eight
  // characters long and within the limit of 10.
  EXPECT_EQ(line->Text(), "abcdefg\x84");
  // Scrolled so that the last four characters show, with the cursor in the
  // cell after them (the right arrow's column); the left arrow tells of the
  // text beyond the left edge.
  EXPECT_EQ(shown, "\u25c4efg\u00e4 ");
  EXPECT_TRUE(cursor.visible);
  // The field starts at screen column 2 and the cursor stands in its sixth cell, which is offset
  // 5.
  EXPECT_EQ(cursor.x, 2 + 5);
  EXPECT_EQ(cursor.y, 3);
}

}  // namespace
}  // namespace tui
