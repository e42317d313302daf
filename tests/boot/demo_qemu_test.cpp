// The demo disk with the boot manager put on it, booted under SeaBIOS: the
// menu offers its two bootable partitions by type and starts the chosen one.
#include <gtest/gtest.h>

#include <filesystem>

#include "boot/demo_install.h"
#include "tests/boot/qemu_machine.h"
#include "tests/boot/test_disk.h"
#include "tests/temp_folder.h"
#include "tools/demo_image.h"

namespace torvik::test {
namespace {

TEST(QemuDemo, MenuOffersTheBootablePartitionsAndStartsTheChosenOne) {
  auto image = BuildDemoImage();
  const auto track = ComposeInstalledTrack(std::span<const std::uint8_t, 512>(image.data(), 512));
  std::copy(track.mbr.begin(), track.mbr.end(), image.begin());
  std::copy(track.program.begin(), track.program.end(), image.begin() + 512);
  const testing::TempFolder folder;
  const std::string path = (folder.path / "demo-boot.img").string();
  testing::WriteFile(path, image);
  {
    QemuMachine pc("file=" + path + ",format=raw,if=ide");
    bool matched = false;
    TextScreen screen = pc.WaitFor(
        [](const TextScreen& s) {
          return RowHas(s, 4, "\xBA \xF0>  BIGDOS ") && RowHas(s, 5, "\xBA     HPFS/NTFS ") &&
                 RowHas(s, 6, "\xC8\xCD");
        },
        matched);
    ASSERT_TRUE(matched) << screen.Dump();
    pc.SendKey("down");
    pc.SendKey("ret");
    screen = pc.WaitFor(
        [](const TextScreen& s) {
          return RowHas(s, 20, "PROBE slot 3: HPFS/NTFS (07h)") &&
                 RowHas(s, 21, "DX=0080 CX=1401 SI=07CE DS=0000") && RowHas(s, 22, "DS:SI=80 ");
        },
        matched);
    ASSERT_TRUE(matched) << screen.Dump();
  }
}

}  // namespace
}  // namespace torvik::test
