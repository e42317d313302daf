// Install on a disk that holds no DOS partition table refuses before
// anything is built, naming what the disk holds; such a disk is never taken
// for installed, so DeInstall stays disabled too.
#include <gtest/gtest.h>

#include <algorithm>

#include "shared_ui/commands.h"
#include "tests/disk/tool_made_image.h"
#include "tests/install/ui/install_dialog_fixture.h"
#include "tests/temp_folder.h"

namespace torvik::testing {
namespace {

TEST_F(InstallDialogTest, AGptDiskIsRefusedByInstallAndNeverDeinstalled) {
  const TempFolder folder;
  const ToolMadeImage gpt = MakeToolImage(folder.path, "gpt.img", 1, "sfdisk",
                                          "printf 'label: gpt\\n,100KiB\\n' | sfdisk \"$IMG\"");
  if (gpt.path.empty()) GTEST_SKIP() << gpt.missing;
  const std::vector<std::uint8_t> file = ReadFile(gpt.path);
  const std::size_t copied = std::min(file.size(), disk.Bytes().size());
  for (const bool menuSignature : {false, true}) {
    SCOPED_TRACE(menuSignature ? "B8 03 over the GPT header" : "the GPT as sfdisk wrote it");
    // The tool reads the first track of the image; the probe reads the file.
    std::copy_n(file.begin(), copied, disk.Bytes().begin());
    if (menuSignature) {
      disk.Sector(1)[0] = kInstalledSignature0;
      disk.Sector(1)[1] = kInstalledSignature1;
    }
    const std::vector<std::uint8_t> before = Image();
    Start({.diskPath = gpt.path});
    terminal.Then([&] {
      if (menuSignature) {
        EXPECT_TRUE(Shows("An earlier installation did not"));
        terminal.PushKey(tui::Key::Enter);
      }
    });
    terminal.Then([&] {
      EXPECT_FALSE(app->Installed());
      EXPECT_FALSE(app->CommandEnabled(cmDeinstall));
      OpenInstall();
    });
    terminal.Then([&] {
      EXPECT_EQ(Dialog(), nullptr) << "nothing is built";
      EXPECT_TRUE(Shows("This disk holds a GPT partition")) << terminal.RowText(11) << "\n"
                                                            << terminal.RowText(12);
      EXPECT_TRUE(Shows("Error"));
      terminal.PushKey(tui::Key::Enter);
      terminal.PushAlt('o');
    });
    terminal.Then([&] {
      EXPECT_TRUE(Shows("The disk holds a GPT partition table.")) << "the overview says it too";
      terminal.PushKey(tui::Key::Enter);
    });
    EXPECT_TRUE(QuitAfterSteps(terminal, *app, [&] { EXPECT_EQ(Dialog(), nullptr); }));
    EXPECT_EQ(Image(), before);
    for (const TransferCall& call : faults.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
    EXPECT_EQ(ReadFile(gpt.path), file);
    app.reset();
    faults.ClearLog();
  }
}

}  // namespace
}  // namespace torvik::testing
