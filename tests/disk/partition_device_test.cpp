// Partitions told from whole disks: on a tree laid out as sysfs lays it,
// and on a real loop device with a partition where the machine allows one.
#include "disk/partition_device.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "disk/image_device.h"
#include "loop_device.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::LoopDevice;
using testing::TempImage;

// The tree has the shape CheckPartition walks: a "major:minor" entry under dev/block, linked to
// the device's own folder. Only sda1 holds a "partition" file, and the name expected for its disk
// is that of the folder one level up, so 8:1 answers "sda".
TEST(CheckPartition, ReadsTheKernelsEntryAndNamesTheDisk) {
  // Zero sectors make an empty image file; only its folder is wanted here.
  const TempImage folder(0);
  const fs::path root = folder.Folder() / "sys";
  const fs::path disk = root / "devices/virtual/block/sda";
  fs::create_directories(disk / "sda1");
  std::ofstream(disk / "sda1/partition") << "1\n";
  fs::create_directories(root / "dev/block");
  // A relative target counts from the folder that holds the link, so two steps up from
  // root/dev/block is root itself and nothing points into the machine's real /sys.
  fs::create_directory_symlink("../../devices/virtual/block/sda", root / "dev/block/8:0");
  fs::create_directory_symlink("../../devices/virtual/block/sda/sda1", root / "dev/block/8:1");

  struct Case {
    unsigned major, minor;
    bool partition;
    const char* wholeDisk;
  };
  // 9:9 has no entry in the tree at all: a device the kernel does not list counts as no partition,
  // with an empty disk name, just like the whole disk 8:0.
  const Case cases[] = {{8, 0, false, ""}, {8, 1, true, "sda"}, {9, 9, false, ""}};
  for (const Case& c : cases) {
    const PartitionCheck check = CheckPartition(c.major, c.minor, root / "dev/block");
    EXPECT_EQ(check.partition, c.partition) << c.major << ":" << c.minor;
    EXPECT_EQ(check.wholeDisk, c.wholeDisk) << c.major << ":" << c.minor;
  }
}

// 4 MiB: a whole disk with room for one partition from sector 2048.
constexpr std::uint64_t kLoopSectors = 8192;

TEST(LoopDevice, TheWholeDiskIsWrittenUnderALockThatASecondOpenFinds) {
  if (geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
  TempImage image(kLoopSectors);
  // Declared after the image, so it is destroyed first, while the file behind it still exists.
  LoopDevice loop(image.Path());
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device here: " << loop.Unavailable();

  OpenResult writer = ImageDevice::Open(loop.Path(), std::nullopt);
  ASSERT_TRUE(writer.device) << writer.error;
  EXPECT_TRUE(writer.device->IsBlockDevice());
  EXPECT_FALSE(writer.device->ReadOnly());
  EXPECT_FALSE(writer.device->InUse());
  EXPECT_EQ(writer.device->TotalSectors(), kLoopSectors);
  const std::vector<std::uint8_t> data(512, 0xA5);
  // Head 0, cylinder 0, sector 1 is linear sector 0, so the 512 bytes belong at offset 0 of the
  // image. ReadAt opens the file itself, not the loop device, and so shows what really arrived
  // there.
  ASSERT_EQ(writer.device->Write(0x80, 0, 0, 1, 1, data), 0x00);
  EXPECT_EQ(image.ReadAt(0, 512), data) << "a write that succeeded is in the image";

  // The writer is still open at this point. The second opening succeeds all the same, but it
  // reports the disk in use and falls back to read-only, and its write is refused with 0x03.
  OpenResult second = ImageDevice::Open(loop.Path(), std::nullopt);
  ASSERT_TRUE(second.device) << second.error;
  EXPECT_TRUE(second.device->InUse());
  EXPECT_TRUE(second.device->ReadOnly());
  EXPECT_EQ(second.device->Write(0x80, 0, 0, 1, 1, data), 0x03);
}

TEST(LoopDevice, APartitionIsRefusedWithTheNameOfItsDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
  TempImage image(kLoopSectors);
  LoopDevice loop(image.Path());
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device here: " << loop.Unavailable();
  const std::string refused = loop.AddPartition(1, 2048, 4096);
  if (!refused.empty()) GTEST_SKIP() << "the kernel adds no partition here: " << refused;
  const std::string partition = loop.PartitionPath(1);
  // The kernel may know the partition before its node shows up under /dev, and the stat below
  // needs the node.
  if (!loop.PartitionNodeAppears(1)) GTEST_SKIP() << "no device node appeared for " << partition;

  struct stat status {};
  ASSERT_EQ(::stat(partition.c_str(), &status), 0);
  // st_rdev is the number of the device the node stands for; st_dev would be that of the file
  // system holding the node. With no folder given, the check looks in its default place.
  const PartitionCheck check = CheckPartition(major(status.st_rdev), minor(status.st_rdev));
  EXPECT_TRUE(check.partition);
  EXPECT_EQ("/dev/" + check.wholeDisk, loop.Path());

  const OpenResult opened = ImageDevice::Open(partition, std::nullopt);
  EXPECT_FALSE(opened.device);
  EXPECT_NE(opened.error.find(partition + ": is a partition"), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find("(" + loop.Path() + ")"), std::string::npos) << opened.error;

  // The refused opening must leave nothing behind that keeps the whole disk from being opened.
  const OpenResult whole = ImageDevice::Open(loop.Path(), std::nullopt);
  EXPECT_TRUE(whole.device) << "the disk itself opens: " << whole.error;
}

}  // namespace
}  // namespace torvik
