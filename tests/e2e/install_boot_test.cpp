// The whole road: the real binary installs the boot manager on the demo
// disk in a real terminal, and a PC booted from that disk shows the menu in
// the chosen order and starts the chosen partition.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/boot/qemu_machine.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/temp_folder.h"

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;

bool RowHas(const test::TextScreen& s, int row, const std::string& text) {
  return s.cp437[static_cast<std::size_t>(row)].find(text) != std::string::npos;
}

TEST(InstallAndBoot, MovedPartitionsAreTheMenuInTheirOrderAndEnterStartsTheChosenOne) {
  const testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path image = folder.path / "disk.img";
  const fs::path saved = folder.path / "BOOTSECT.ORG";
  fs::copy_file(TORVIK_DEMO_IMAGE, image);
  std::vector<std::uint8_t> sector1Before = testing::ReadFile(image);
  ASSERT_GE(sector1Before.size(), 512u);
  sector1Before.resize(512);

  {
    TmuxSession session({TORVIK_BINARY, image.string()});
    InstallThroughDialog(
        session,
        [&] {
          // The demo's slots: 1 FAT16 (BIGDOS), 2 extended, 3 NTFS. NTFS first.
          session.SendKeys({"Down", "Down"});
          session.SendLiteral(">");
          session.SendLiteral(">");  // BIGDOS, now the focused first item
        },
        saved);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session.WaitFor("HPFS/NTFS AS  HPFS/NTFS")) << session.Capture();
    const std::string screen = session.Capture();
    EXPECT_LT(screen.find("HPFS/NTFS AS"), screen.find("BIGDOS AS")) << screen;
    session.SendKeys({"M-x"});
    ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  }
  EXPECT_EQ(testing::ReadFile(saved), sector1Before) << "the saved file is the old sector 1, whole";

  test::QemuMachine pc("file=" + image.string() + ",format=raw,if=ide");
  bool matched = false;
  test::TextScreen screen = pc.WaitFor(
      [](const test::TextScreen& s) {
        return RowHas(s, 4, "\xBA \xF0>  HPFS/NTFS ") && RowHas(s, 5, "\xBA     BIGDOS ") &&
               RowHas(s, 6, "\xC8\xCD");
      },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
  pc.SendKey("down");
  pc.SendKey("ret");
  screen = pc.WaitFor(
      [](const test::TextScreen& s) { return RowHas(s, 20, "PROBE slot 1: FAT (06h), active"); },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
}

}  // namespace
}  // namespace torvik::e2e
