// Each command leaves on an image the very bytes that the dialog it stands
// for, run headless in the real application, leaves on a copy of it.
#include <gtest/gtest.h>

#include "tests/app/script_commands/command_cases.h"

namespace torvik::testing {
namespace {

class DialogEqualityTest : public ScriptDiskTest {};

TEST_F(DialogEqualityTest, EachCommandWritesWhatItsDialogWrites) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string disk = StartImage(*this, c, "disk.img");
    std::vector<std::uint8_t> screenImage = ReadFile(disk);

    const CommandRun run = RunYes(CommandOf(*this, c, disk, Path("by-command.org").string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::uint8_t> commandImage = ReadFile(disk);
    EXPECT_NE(commandImage, screenImage) << "the command changed the disk";

    const std::string saved =
        c.start == Start::Bare ? Path("by-dialog.org").string() : Path("BOOTSECT.ORG").string();
    ASSERT_TRUE(RunDialog(c, screenImage, saved)) << "the scripted run ended early";
    EXPECT_TRUE(screenImage == commandImage) << "the dialog left other bytes";
    if (c.start == Start::Bare) {
      EXPECT_EQ(ReadFile(Path("by-command.org")), ReadFile(saved));
      EXPECT_EQ(ReadFile(saved), ReadFile(Path("BOOTSECT.ORG"))) << "sfdisk's sector 1";
    }
  }
}

}  // namespace
}  // namespace torvik::testing
