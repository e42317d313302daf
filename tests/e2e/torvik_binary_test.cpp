// The real binary: its command line, and the main screen in a real terminal.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/tmux_session.h"

namespace torvik::e2e {
namespace {

const std::string kBinary = TORVIK_BINARY;
const std::string kDemoImage = TORVIK_DEMO_IMAGE;

std::string TempCopyOfDemo(const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("torvik-e2e-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::copy_file(kDemoImage, path, std::filesystem::copy_options::overwrite_existing);
  return path.string();
}

TEST(TorvikBinary, HelpAndVersionExitZero) {
  const auto help = RunProcess({kBinary, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("usage: torvik"), std::string::npos);
  const auto version = RunProcess({kBinary, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("torvik 1.0.0"), std::string::npos);
}

TEST(TorvikBinary, BadCommandLinesExitTwoWithUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {kBinary},
      {kBinary, "--bogus", "disk.img"},
      {kBinary, "--geometry", "12/x/63", "disk.img"},
      {kBinary, "a.img", "b.img"},
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(no arguments)");
    const auto result = RunProcess(argv);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output.rfind("torvik: ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("usage: torvik"), std::string::npos);
  }
}

TEST(TorvikBinary, UnopenableDiskExitsOneNamingPathAndReason) {
  const std::string missing = "/nonexistent/torvik-no-such-disk.img";
  const auto result = RunProcess({kBinary, missing});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find(missing), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("No such file or directory"), std::string::npos) << result.output;
  const auto directory = RunProcess({kBinary, "/tmp"});
  EXPECT_EQ(directory.status, 1) << directory.output;
}

TEST(TorvikBinary, MainScreenAndAltXExit) {
  const std::string image = TempCopyOfDemo("main.img");
  TmuxSession session({kBinary, image});
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  const std::string screen = session.Capture();
  for (const char* text : {"Torvik", "Add", "Edit", "Remove", "Reload", "Save", "Dummy",
                           "Install", "DeInstall", "Overview", "Exit", "Primary partitiontable",
                           "Boottable", "BIGDOS", "EXTENDED", "HPFS/NTFS", "unused"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  std::filesystem::remove(image);
}

TEST(TorvikBinary, MouseClickOnTopLineOpensAboutAndEnterClosesIt) {
  const std::string image = TempCopyOfDemo("about.img");
  TmuxSession session({kBinary, image});
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  session.Click(3, 0);
  ASSERT_TRUE(session.WaitFor("Release 1.00")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForGone("Release 1.00")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("Release 1.00")) << session.Capture();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("Release 1.00")) << session.Capture();
  session.SendKeys({"Tab"});  // focus wraps to the Add button; Exit by its hot key
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  std::filesystem::remove(image);
}

}  // namespace
}  // namespace torvik::e2e
