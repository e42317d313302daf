#pragma once
// Steps of the real binary in tmux that several end-to-end tests go
// through. Check HasFatalFailure() after each.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace torvik::e2e {

// Opens the install dialog from the main window, lets `chooseEntries` pick
// the entries, presses Ok, saves the old sector 1 to `savedSector`, finds
// and closes the `warnings` in their order (a text from each) and activates
// the boot manager; returns once the dialog has closed.
inline void InstallThroughDialog(TmuxSession& session, const std::function<void()>& chooseEntries,
                                 const std::filesystem::path& savedSector,
                                 const std::vector<std::string>& warnings = {}) {
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  session.SendKeys({"M-i"});
  ASSERT_TRUE(session.WaitFor("Install Orvale-Bootmanager")) << session.Capture();
  chooseEntries();
  session.SendLiteral("o");
  ASSERT_TRUE(session.WaitFor("Save Bootsector")) << session.Capture();
  session.SendLiteral(savedSector.string());
  session.SendKeys({"Enter"});
  for (const std::string& warning : warnings) {
    ASSERT_TRUE(session.WaitFor(warning)) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForGone(warning)) << session.Capture();
  }
  ASSERT_TRUE(session.WaitFor("Activate Boot-Manager now?")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitForGone("Install Orvale-Bootmanager")) << session.Capture();
}

// The demo disk's NTFS partition (slot 3) and then its FAT16 one (slot 1)
// into the menu, for `chooseEntries` above.
inline void ChooseTheDemosNtfsThenFat(TmuxSession& session) {
  session.SendKeys({"Down", "Down"});
  session.SendLiteral(">");
  session.SendLiteral(">");  // BIGDOS, now the focused first item
}

// Save, then Alt-X: the program writes the track and ends with 0.
inline void SaveAndExit(TmuxSession& session) {
  session.SendKeys({"M-s", "M-x"});
  ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

}  // namespace torvik::e2e
