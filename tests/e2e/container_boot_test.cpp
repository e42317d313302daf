// A qcow2 image the binary installed on through QEMU's block layer: QEMU
// boots it in its own format to the menu and through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/boot/qemu_machine.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/temp_folder.h"

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ContainerBoot, AQcow2ImageInstalledByTheToolBootsToTheMenuAndThroughIt) {
  const testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path image = folder.path / "disk.qcow2";
  ASSERT_EQ(std::system(("qemu-img convert -f raw -O qcow2 " + std::string(TORVIK_DEMO_IMAGE) +
                         " " + image.string())
                            .c_str()),
            0);
  {
    // The tool's session is confined to this block and ends before QEMU opens the same file below,
    // so the two never work on the qcow2 image at once.
    TmuxSession session({TORVIK_BINARY, image.string()});
    InstallThroughDialog(
        session, [&] { ChooseTheDemosNtfsThenFat(session); }, folder.path / "BOOTSECT.ORG");
    // An ASSERT inside the helper returns only from the helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    session.SendKeys({"M-x"});
    ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  }

  test::QemuMachine pc("file=" + image.string() + ",format=qcow2,if=ide");
  bool matched = false;
  test::TextScreen screen = pc.WaitFor(
      [](const test::TextScreen& s) {
        // NTFS was chosen first and FAT second, so they stand in rows 4 and 5, with the > marker
        // on NTFS.
        return RowHas(s, 4, "\xBA \xF0>  HPFS/NTFS ") && RowHas(s, 5, "\xBA     BIGDOS ");
      },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
  // One step down goes from NTFS to BIGDOS, which is why the text awaited next names slot 1 and
  // type 06h.
  pc.SendKey("down");
  pc.SendKey("ret");
  screen = pc.WaitFor(
      [](const test::TextScreen& s) { return RowHas(s, 20, "PROBE slot 1: FAT (06h), active"); },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
}

}  // namespace
}  // namespace torvik::e2e
