#pragma once
// The binary's own install dialog, driven in tmux: the steps that every
// end-to-end test of an installation goes through.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/e2e/tmux_session.h"

namespace torvik::e2e {

// Opens the install dialog from the main window, lets `chooseEntries` pick
// the entries, presses Ok, saves the old sector 1 to `savedSector` and
// activates the boot manager; returns once the dialog has closed. Check
// HasFatalFailure() after it.
inline void InstallThroughDialog(TmuxSession& session, const std::function<void()>& chooseEntries,
                                 const std::filesystem::path& savedSector) {
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  session.SendKeys({"M-i"});
  ASSERT_TRUE(session.WaitFor("Install Orvale-Bootmanager")) << session.Capture();
  chooseEntries();
  session.SendLiteral("o");
  ASSERT_TRUE(session.WaitFor("Save Bootsector")) << session.Capture();
  session.SendLiteral(savedSector.string());
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("Activate Boot-Manager now?")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitForGone("Install Orvale-Bootmanager")) << session.Capture();
}

}  // namespace torvik::e2e
