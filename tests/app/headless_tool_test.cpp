// The headless harness itself: a run passes only when its whole script was
// used and the tool ended as the test said it would.

#include "tests/headless_tool.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "disk/image_device.h"
#include "tests/temp_folder.h"
#include "tui/commands.h"
#include "tui/event.h"

namespace torvik {
namespace {

using testing::HeadlessTool;

// One run that has to fail. The script is a plain function pointer, so its lambda can capture
// nothing and gets the tool as an argument.
struct BrokenScript {
  const char* label;
  void (*script)(HeadlessTool&);
  bool toEndOfInput;    // the run the test asks for
  const char* failure;  // what the harness must say
};

const BrokenScript kBrokenScripts[] = {
    {"the tool quits at the first step, a second step waits",
     [](HeadlessTool& tool) {
       // Alt+X is pushed from inside the first step, so the second is still queued when the tool
       // ends. Were it run, its failure would be a second one, and EXPECT_NONFATAL_FAILURE accepts
       // exactly one.
       tool.terminal.Then([&tool] { tool.terminal.PushAlt('x'); });
       tool.terminal.Then([] { ADD_FAILURE() << "a step after the quit ran"; });
     },
     false, "the tool ended before its script did"},
    {"a quit posted before the event loop",
     [](HeadlessTool& tool) {
       // The quit is already in the application's queue, so the tool ends with the Alt+X step
       // unused.
       tool.app->PutEvent(tui::Event::FromCommand(tui::cmQuit));
       tool.terminal.Then([&tool] { tool.terminal.PushAlt('x'); });
     },
     false, "the tool ended before its script did"},
    {"input left behind the quit",
     [](HeadlessTool& tool) { tool.terminal.PushAlt('x').PushKey(tui::Key::Tab); }, false,
     "the tool ended before its script did"},
    {"the script ends without a quit", [](HeadlessTool& tool) { tool.terminal.Then([] {}); }, false,
     "the script ran out before the tool ended"},
    {"a run meant to meet the end of input that quits",
     [](HeadlessTool& tool) { tool.terminal.PushAlt('x'); }, true,
     "the tool ended by a quit, not by the end of input"},
};

// EXPECT_NONFATAL_FAILURE's statement sees no local variables.
const BrokenScript* gCase = nullptr;

// Runs the case gCase points to. The harness must both report the failure and return false; a true
// result would add a second failure here and break the expectation around the call.
void RunBrokenCase() {
  HeadlessTool tool;
  testing::WriteInstalledTrack(tool.disk, {{0x06, 100, "DOS"}});
  tool.Start();
  gCase->script(tool);
  const bool passed = gCase->toEndOfInput ? tool.RunToEndOfInput() : tool.Run();
  EXPECT_FALSE(passed);
}

TEST(HeadlessToolHarness, AScriptNotUsedToItsEndFailsTheTest) {
  for (const BrokenScript& c : kBrokenScripts) {
    SCOPED_TRACE(c.label);
    gCase = &c;
    EXPECT_NONFATAL_FAILURE(RunBrokenCase(), gCase->failure);
  }
}

// Start is left out on purpose: Run has to report that itself and return false.
TEST(HeadlessToolHarness, AToolNeverStartedFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        HeadlessTool tool;
        EXPECT_FALSE(tool.Run());
      },
      "the tool was not started");
}

TEST(HeadlessToolHarness, AWholeScriptPassesWithItsLastStepRun) {
  struct Ending {
    const char* label;
    bool toEndOfInput;
  };
  for (const Ending e : {Ending{"quit by Alt+X", false}, Ending{"end of input", true}}) {
    SCOPED_TRACE(e.label);
    HeadlessTool tool;
    testing::WriteInstalledTrack(tool.disk, {{0x06, 100, "DOS"}});
    tool.Start();
    int stepsRun = 0;
    tool.terminal.PushKey(tui::Key::Tab);
    tool.terminal.Then([&] { ++stepsRun; });
    // The last step pushes the quit itself, so nothing is left in the script behind it. For the
    // end-of-input run it pushes nothing and the input simply runs dry.
    tool.terminal.Then([&] {
      ++stepsRun;
      if (!e.toEndOfInput) tool.terminal.PushAlt('x');
    });
    EXPECT_TRUE(e.toEndOfInput ? tool.RunToEndOfInput() : tool.Run());
    EXPECT_EQ(stepsRun, 2);
  }
}

TEST(HeadlessToolHarness, QuitAfterStepsRunsTheLastCheckThenQuits) {
  HeadlessTool tool;
  tool.Start();
  bool checked = false;
  EXPECT_TRUE(testing::QuitAfterSteps(tool, [&] { checked = true; }));
  EXPECT_TRUE(checked);
  // An ordinary quit leaves Terminating false.
  EXPECT_FALSE(tool.app->Terminating());
}

TEST(HeadlessToolHarness, RunsOverAnImageFileAsOverItsOwnDisk) {
  MemoryDevice memory{testing::kSmallDisk};
  testing::WriteInstalledTrack(memory, {{0x06, 100, "DOS on a file"}});
  const testing::TempImage image(memory.Bytes());
  OpenResult opened = ImageDevice::Open(image.Path(), testing::kSmallDisk);
  ASSERT_TRUE(opened.device) << opened.error;
  // The device is declared before the tool that works on it, so it is destroyed after it.
  HeadlessTool tool(*opened.device);
  tool.Start();
  EXPECT_TRUE(testing::QuitAfterSteps(tool, [&] { EXPECT_TRUE(tool.Shows("DOS on a file")); }));
  // Showing the disk must not change it: the file still holds the bytes it was made from.
  EXPECT_TRUE(image.Bytes() ==
              std::vector<std::uint8_t>(memory.Bytes().begin(), memory.Bytes().end()));
}

}  // namespace
}  // namespace torvik
