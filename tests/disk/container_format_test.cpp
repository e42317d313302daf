// Images in emulators' container formats, made by qemu-img itself, are
// known at open: never read as raw disks, served in their own format.
#include "disk/container_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "disk/image_device.h"
#include "disk/open_disk.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

using testing::TempFolder;

struct MadeImage {
  const char* createOptions;     // qemu-img create -f ...
  std::string_view expected;     // the qemu name recognised
  std::uint64_t sectors = 8192;  // the guest's: 4 MiB, or a VHD's rounding up to whole cylinders
};

// Every format qemu-img makes that keeps its own header or footer; the
// fixed VHD has only its footer, which QEMU's own probe passes over.
const MadeImage kMadeImages[] = {
    {"qcow2", "qcow2"},
    {"qcow", "qcow"},
    {"qed", "qed"},
    {"vdi", "vdi"},
    {"vmdk", "vmdk"},
    {"vpc", "vpc", 8228},
    {"vpc -o subformat=fixed", "vpc", 8228},
    {"vhdx", "vhdx"},
    {"parallels", "parallels"},
};

std::string MakeImage(const TempFolder& folder, const MadeImage& made) {
  const std::string path = (folder.path / "disk.image").string();
  const std::string command =
      std::string("qemu-img create -q -f ") + made.createOptions + " " + path + " 4M";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

TEST(ContainerFormat, ImagesQemuImgMakesAreKnownAndServedInTheirFormat) {
  for (const MadeImage& made : kMadeImages) {
    SCOPED_TRACE(made.createOptions);
    TempFolder folder;
    const std::string path = MakeImage(folder, made);
    for (const bool reading : {false, true}) {
      const OpenResult opened = reading ? ImageDevice::OpenForReading(path, std::nullopt)
                                        : ImageDevice::Open(path, std::nullopt);
      EXPECT_FALSE(opened.device);
      ASSERT_TRUE(opened.container);
      EXPECT_EQ(opened.container->qemuName, made.expected);
      EXPECT_NE(opened.error.find(std::string(opened.container->title)), std::string::npos)
          << opened.error;
    }
    const DiskOpening disk = OpenDisk(path, std::nullopt, DiskAccess::ReadWrite);
    ASSERT_TRUE(disk.device) << disk.error;
    EXPECT_EQ(disk.device->QemuFormat(), made.expected);
    EXPECT_EQ(disk.device->TotalSectors(), made.sectors);
  }
}

TEST(ContainerFormat, RawDisksAreNotContainers) {
  std::vector<std::uint8_t> mbr(512, 0);
  mbr[510] = 0x55;
  mbr[511] = 0xAA;
  // The cookie of a VHD footer elsewhere than at the start of the last
  // sector is a raw disk's data.
  std::vector<std::uint8_t> tail(512, 0);
  const std::string_view cookie = "conectix";
  std::copy(cookie.begin(), cookie.end(), tail.begin() + 1);
  const std::vector<std::uint8_t> empty;
  EXPECT_FALSE(RecognizeContainer(mbr, tail));
  EXPECT_FALSE(RecognizeContainer(mbr, empty));
  EXPECT_FALSE(RecognizeContainer(empty, empty));
  // A head shorter than the magic is not the format.
  const std::vector<std::uint8_t> shortQcow = {'Q', 'F', 'I'};
  EXPECT_FALSE(RecognizeContainer(shortQcow, empty));
}

}  // namespace
}  // namespace torvik
