/*
 * Drives a group of radio buttons and a group of check boxes in one dialog with queued keys and
 * clicks, then compares their values. Each case gets a fresh terminal, application and dialog, so
 * no choice carries over to the next.
 */
#include "tui/cluster.h"

#include <gtest/gtest.h>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/dialog.h"
#include "tui/terminal/headless_terminal.h"

namespace tui {
namespace {

// `radio` is the index of the chosen item, while `checks` has one bit per box, the first box
// lowest: boxes 1 and 3 give 0b101.
struct Case {
  const char* name;
  std::vector<Event> input;
  std::uint16_t radio;
  std::uint16_t checks;
};

TEST(ClusterTest, KeysAndClicksSetTheValue) {
  auto key = [](Key k) { return Event::FromKey(k); };
  const Event space = Event::FromKey(Key::Char, ' ');
  // Both clusters at dialog (2, 2) and (20, 2), i.e. screen (12, 5) and (30, 5).
  const Case cases[] = {
      {"Down moves the radio choice", {key(Key::Down), key(Key::Down)}, 2, 0},
      {"Up stops at the first item", {key(Key::Up)}, 0, 0},
      {"Space in the check boxes toggles", {key(Key::Tab), key(Key::Down), space}, 0, 0b010},
      {"Space twice clears again", {key(Key::Tab), space, space}, 0, 0},
      {"click on the third radio item", {Event::FromMouse(13, 7, MouseAction::Press)}, 2, 0},
      {"clicks on check boxes 1 and 3",
       {Event::FromMouse(31, 5, MouseAction::Press), Event::FromMouse(31, 7, MouseAction::Press)},
       0,
       0b101},
      {"Alt+hot letter picks an item", {Event::FromKey(Key::Char, 'g', true)}, 1, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    HeadlessTerminal term;
    Application app(term);
    Dialog d(Rect{10, 2, 50, 10}, "Clusters");
    auto* radio = d.Insert(std::make_unique<RadioButtons>(
        Rect{2, 2, 18, 5}, std::vector<std::string>{"One", "~G~ood", "Three"}));
    auto* checks = d.Insert(
        std::make_unique<CheckBoxes>(Rect{20, 2, 38, 5}, std::vector<std::string>{"A", "B", "C"}));
    // The check boxes were inserted last and would otherwise start with the focus; the key cases
    // count on starting in the radio buttons.
    radio->Focus();
    for (const Event& e : tc.input) {
      term.PushEvent(e);
      // A press is followed by its release at the same cell, so that no mouse action is left open
      // when the next event comes.
      if (e.kind == EventKind::Mouse) term.PushMouse(e.mouse.x, e.mouse.y, MouseAction::Release);
    }
    // Queued behind the input to end the modal run. The values set before Esc remain readable
    // afterwards.
    term.PushKey(Key::Esc);
    app.ExecView(d);
    EXPECT_EQ(radio->Value(), tc.radio);
    EXPECT_EQ(checks->Value(), tc.checks);
    EXPECT_EQ(d.GetData(), (DialogData{tc.radio, tc.checks}));
  }
}

}  // namespace
}  // namespace tui
