// The real binary takes the boot manager off the demo disk: the image is
// byte for byte the demo disk again, and a PC boots it as it booted the demo
// disk before the boot manager came.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "disk_format/track_layout.h"
#include "tests/boot/qemu_machine.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/temp_folder.h"
#include "tools/demo_image.h"

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = TORVIK_BINARY;

// The set-up: the binary's own install dialog puts the boot manager on the
// image, with the two bootable partitions as entries and the old sector 1
// saved to `savedSector`.
void InstallBootManager(const fs::path& image, const fs::path& savedSector) {
  TmuxSession session({kBinary, image.string()});
  InstallThroughDialog(
      session,
      [&] {
        // The demo's slots: 1 FAT16 (BIGDOS), 2 extended, 3 NTFS.
        session.SendLiteral(">");  // BIGDOS; the focus goes back to the first item
        session.SendKeys({"Down"});
        session.SendLiteral(">");  // NTFS
      },
      savedSector);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(session.WaitFor("HPFS/NTFS AS")) << session.Capture();
  session.SendKeys({"M-x"});
  ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  ASSERT_EQ(testing::ReadFile(savedSector).size(), kSectorSize);
}

// Boots the image (left unchanged) and gives the screen once the master boot
// record's code has said its word, which ends with a halt.
test::TextScreen BootUntilItSpeaks(const fs::path& image, const std::string& word, bool& spoke) {
  test::QemuMachine pc("file=" + image.string() + ",format=raw,if=ide,snapshot=on");
  return pc.WaitFor(
      [&](const test::TextScreen& s) {
        return std::ranges::any_of(
            s.utf8, [&](const std::string& row) { return row.find(word) != std::string::npos; });
      },
      spoke);
}

TEST(TorvikDeinstall, FromTheSavedFileTheDemoDiskIsWhatItWasAndBootsAsBefore) {
  const testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path image = folder.path / "demo.img";
  const std::vector<std::uint8_t> original = BuildDemoImage();
  testing::WriteFile(image, original);

  bool spoke = false;
  const test::TextScreen bootedBefore =
      BootUntilItSpeaks(image, std::string(kDemoMbrMessage), spoke);
  ASSERT_TRUE(spoke) << bootedBefore.Dump();

  InstallBootManager(image, folder.path / "BOOTSECT.ORG");
  ASSERT_FALSE(HasFatalFailure());
  {
    const test::TextScreen menu = BootUntilItSpeaks(image, "BIGDOS", spoke);
    ASSERT_TRUE(spoke) << "the boot manager's menu should show first\n" << menu.Dump();
  }

  // The tool runs in the folder of the saved sector, where the file dialog
  // offers "BOOTSECT.ORG".
  TmuxSession session({"env", "-C", folder.path.string(), kBinary, image.string()});
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("BIGDOS AS")) << "the boot manager's entries\n" << session.Capture();
  session.SendKeys({"M-t"});
  ASSERT_TRUE(session.WaitFor("Deinstalling TORVIK? Are You SURE?")) << session.Capture();
  session.SendKeys({"y"});
  ASSERT_TRUE(session.WaitFor("Enter name of saved bootsector")) << session.Capture();
  ASSERT_TRUE(session.WaitFor("BOOTSECT.ORG")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("Click \"YES\" to write bootsector!")) << session.Capture();
  EXPECT_EQ(session.Capture().find("drops them out"), std::string::npos)
      << "the saved table holds every partition: no warning\n"
      << session.Capture();
  session.SendKeys({"y"});
  ASSERT_TRUE(session.WaitFor("TORVIK deinstall! Please reboot!")) << session.Capture();
  EXPECT_EQ(session.Capture().find("failed"), std::string::npos) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();

  // Sector 1 is the saved one again, sectors 2 to 5 are zeros as on the demo
  // disk, and nothing else changed: the whole image is the demo disk.
  const std::vector<std::uint8_t> after = testing::ReadFile(image);
  ASSERT_EQ(after.size(), original.size());
  for (std::size_t sector = 0; sector < 5; ++sector) {
    EXPECT_TRUE(std::equal(original.begin() + sector * kSectorSize,
                           original.begin() + (sector + 1) * kSectorSize,
                           after.begin() + sector * kSectorSize))
        << "BIOS sector " << sector + 1;
  }
  EXPECT_TRUE(after == original) << "only the first track's sectors may have been touched";

  const test::TextScreen bootedAfter =
      BootUntilItSpeaks(image, std::string(kDemoMbrMessage), spoke);
  ASSERT_TRUE(spoke) << bootedAfter.Dump();
  EXPECT_EQ(bootedAfter.utf8, bootedBefore.utf8) << "before:\n"
                                                 << bootedBefore.Dump() << "after:\n"
                                                 << bootedAfter.Dump();
}

}  // namespace
}  // namespace torvik::e2e
