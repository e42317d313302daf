#include "disk/image_device.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <sys/file.h>

#include <thread>

#include "disk_format/track_layout.h"
#include "tests/disk/loop_device.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

using testing::TempImage;

constexpr DiskGeometry Small{.MaxCylinder = 19, .MaxHead = 3, .MaxSector = 17};
constexpr std::uint64_t kSmallSectors = 20 * 4 * 17;

std::unique_ptr<ImageDevice> OpenOrFail(const std::string& path,
                                        std::optional<DiskGeometry> geometry = Small) {
  OpenResult opened = ImageDevice::Open(path, geometry);
  EXPECT_TRUE(opened.device) << opened.error;
  return std::move(opened.device);
}

TEST(ImageDevice, WritesLandAtTheBiosLinearAddress) {
  struct Case {
    std::uint8_t head, cylinderByte, sectorByte, count;
  };
  const Case cases[] = {{0, 0, 1, 1}, {0, 0, 2, 3}, {2, 5, 9, 4}, {3, 19, 17, 1}, {1, 0, 1, 17}};
  TempImage image(kSmallSectors);
  auto device = OpenOrFail(image.Path());
  ASSERT_TRUE(device);
  std::uint8_t fill = 1;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data(c.count * 512u);
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<std::uint8_t>(fill + i / 512);
    ASSERT_EQ(device->Write(0x80, c.head, c.cylinderByte, c.sectorByte, c.count, data), 0x00);
    const std::uint64_t linear = LinearSector(Small, c.cylinderByte, c.head, c.sectorByte);
    EXPECT_EQ(image.ReadAt(linear * 512, data.size()), data)
        << "C/H/S " << int{c.cylinderByte} << "/" << int{c.head} << "/" << int{c.sectorByte}
        << " count " << int{c.count};
    fill = static_cast<std::uint8_t>(fill + c.count);
  }
}

TEST(ImageDevice, ReadsSectorsInOrderFromTheFile) {
  TempImage image(kSmallSectors);
  std::vector<std::uint8_t> track(17 * 512);
  for (std::size_t i = 0; i < track.size(); ++i)
    track[i] = static_cast<std::uint8_t>(i / 512 + 0x40);
  // Cylinder 1, head 2 begins at linear (1 x 4 + 2) x 17.
  image.WriteAt(6 * 17 * 512, track);
  auto device = OpenOrFail(image.Path());
  ASSERT_TRUE(device);
  std::vector<std::uint8_t> buffer(3 * 512, 0xEE);
  ASSERT_EQ(device->Read(0x80, 2, 1, 15, 3, buffer), 0x00);
  EXPECT_EQ(buffer[0], 0x40 + 14);
  EXPECT_EQ(buffer[512], 0x40 + 15);
  EXPECT_EQ(buffer[1023], 0x40 + 15);
  EXPECT_EQ(buffer[1024], 0x40 + 16);
}

TEST(ImageDevice, ReadLeavesTheBufferBeyondTheTransferAlone) {
  TempImage image(kSmallSectors);
  auto device = OpenOrFail(image.Path());
  ASSERT_TRUE(device);
  std::vector<std::uint8_t> buffer(2 * 512, 0xEE);
  ASSERT_EQ(device->Read(0x80, 0, 0, 1, 1, buffer), 0x00);
  EXPECT_EQ(buffer[511], 0x00);
  EXPECT_EQ(buffer[512], 0xEE);
}

// Plays a medium that refuses to be opened for writing, as a file mode or a
// read-only mount does for anyone but root; root ignores the mode, so the
// refusal is made at open(2) itself.
ImageDevice::OpenFunction RefuseWriting(int error) {
  return [error](const char* path, int flags) {
    if ((flags & O_ACCMODE) != O_RDONLY) {
      errno = error;
      return -1;
    }
    return ::open(path, flags);
  };
}

TEST(ImageDevice, FallsBackToReadOnlyWhenWritingIsRefused) {
  for (int error : {EACCES, EPERM, EROFS}) {
    TempImage image(kSmallSectors);
    const std::array<std::uint8_t, 4> marker{0xDE, 0xAD, 0xBE, 0xEF};
    image.WriteAt(0, marker);
    OpenResult opened = ImageDevice::Open(image.Path(), Small, RefuseWriting(error));
    ASSERT_TRUE(opened.device) << std::strerror(error) << ": " << opened.error;
    EXPECT_TRUE(opened.device->ReadOnly()) << std::strerror(error);
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(opened.device->Read(0x80, 0, 0, 1, 1, buffer), 0x00);
    EXPECT_EQ(buffer[0], 0xDE);
    std::vector<std::uint8_t> data(512, 0x77);
    EXPECT_EQ(opened.device->Write(0x80, 0, 0, 1, 1, data), 0x03) << std::strerror(error);
    EXPECT_EQ(image.ReadAt(0, 4), std::vector<std::uint8_t>(marker.begin(), marker.end()));
  }
}

// The real thing: a file of mode 0444 opened by a user the mode applies to.
// Root is exempt from file modes, so a child process gives up root first.
TEST(ImageDevice, AFileWithoutWritePermissionOpensReadOnly) {
  TempImage image(kSmallSectors);
  ASSERT_EQ(::chmod(image.Path().c_str(), 0444), 0);
  ASSERT_EQ(::chmod(image.Folder().c_str(), 0755), 0);
  constexpr int cannotDropRoot = 77;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(cannotDropRoot);
    }
    if (::access(image.Path().c_str(), R_OK) != 0) _exit(cannotDropRoot);
    OpenResult opened = ImageDevice::Open(image.Path(), Small);
    if (!opened.device) _exit(1);
    if (!opened.device->ReadOnly()) _exit(2);
    std::vector<std::uint8_t> data(512, 0x77);
    _exit(opened.device->Write(0x80, 0, 0, 1, 1, data) == 0x03 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == cannotDropRoot) GTEST_SKIP() << "no unprivileged user to test with";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: open failed, 2: not read-only, 3: write not refused";
  EXPECT_EQ(image.ReadAt(0, 512), std::vector<std::uint8_t>(512, 0));
}

// The file shrinks under the open device: the geometry still names the
// sectors, the host read ends early. The sectors are missing just as in an
// image that was short when it was opened: 04h, not a failed read.
TEST(ImageDevice, AReadPastTheEndOfAnImageThatShrankFailsWith04h) {
  struct Case {
    std::uint64_t bytesLeft;
    std::uint8_t head;
    std::uint8_t sector;
    std::uint8_t count;
  };
  const Case cases[] = {
      {17 * 512, 1, 1, 1},         // the first track is all that is left
      {16 * 512, 0, 16, 2},        // the second sector of the transfer is gone
      {16 * 512 + 100, 0, 17, 1},  // part of the sector is left
      {0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bytesLeft << " bytes left, head " << int(c.head)
                                      << " sector " << int(c.sector) << " count " << int(c.count));
    TempImage image(kSmallSectors);
    auto device = OpenOrFail(image.Path());
    ASSERT_TRUE(device);
    image.Resize(c.bytesLeft);
    std::vector<std::uint8_t> buffer(c.count * 512);
    EXPECT_EQ(device->Read(0x80, c.head, 0, c.sector, c.count, buffer), 0x04);
    if (c.bytesLeft >= 512) {
      EXPECT_EQ(device->Read(0x80, 0, 0, 1, 1, buffer), 0x00) << "what is left still reads";
    }
  }
}

TEST(ImageDevice, AWriteTheHostRefusesFailsWithCCh) {
  TempImage image(kSmallSectors);
  auto device = OpenOrFail(image.Path());
  ASSERT_TRUE(device);
  // A file size limit makes the kernel refuse writes past 16 sectors; it is
  // set in a child so that this process keeps writing freely.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 512, 16 * 512};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(9);
    std::vector<std::uint8_t> data(2 * 512, 0x66);
    if (device->Write(0x80, 0, 0, 1, 2, data) != 0x00) _exit(1);
    _exit(device->Write(0x80, 1, 0, 1, 1, data) == 0xCC ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a write below the limit failed, 2: not CCh";
  EXPECT_EQ(image.ReadAt(17 * 512, 512), std::vector<std::uint8_t>(512, 0));
}

TEST(ImageDevice, OpenedForReadingAWritableImageRefusesEveryWrite) {
  TempImage image(kSmallSectors);
  const std::array<std::uint8_t, 4> marker{0xDE, 0xAD, 0xBE, 0xEF};
  image.WriteAt(0, marker);
  OpenResult opened = ImageDevice::OpenForReading(image.Path(), Small);
  ASSERT_TRUE(opened.device) << opened.error;
  EXPECT_TRUE(opened.device->ReadOnly());
  std::vector<std::uint8_t> buffer(512);
  EXPECT_EQ(opened.device->Read(0x80, 0, 0, 1, 1, buffer), 0x00);
  EXPECT_EQ(buffer[0], 0xDE);
  std::vector<std::uint8_t> data(512, 0x77);
  EXPECT_EQ(opened.device->Write(0x80, 0, 0, 1, 1, data), 0x03);
  EXPECT_EQ(image.ReadAt(0, 4), std::vector<std::uint8_t>(marker.begin(), marker.end()));
}

// The write lock lives as long as the device that writes: a second open
// meanwhile reads but does not write, and does not hold the lock itself.
TEST(ImageDevice, ASecondOpenWhileOneWritesFindsTheDiskInUse) {
  TempImage image(kSmallSectors);
  const std::vector<std::uint8_t> data(512, 0x5C);
  std::vector<std::uint8_t> buffer(512);
  auto writer = OpenOrFail(image.Path());
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer->ReadOnly());
  EXPECT_FALSE(writer->InUse());

  auto second = OpenOrFail(image.Path());
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->InUse());
  EXPECT_TRUE(second->ReadOnly());
  EXPECT_EQ(second->Write(0x80, 0, 0, 1, 1, data), 0x03);
  EXPECT_EQ(writer->Write(0x80, 0, 0, 1, 1, data), 0x00) << "the first keeps writing";
  EXPECT_EQ(second->Read(0x80, 0, 0, 1, 1, buffer), 0x00);
  EXPECT_EQ(buffer, data);

  writer.reset();
  auto third = OpenOrFail(image.Path());
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->InUse()) << "the lock goes with the writer; the reader holds none";
  EXPECT_FALSE(third->ReadOnly());
}

// A loop device and the image behind it are one disk: whichever name a
// writer opens, a second instance by the other name finds the disk in use.
TEST(ImageDevice, ALoopDeviceAndTheImageBehindItAreOneDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
  TempImage image(kSmallSectors);
  testing::LoopDevice loop(image.Path());
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device here: " << loop.Unavailable();
  for (const bool loopFirst : {true, false}) {
    SCOPED_TRACE(loopFirst ? "the loop device first" : "the image first");
    const std::string first = loopFirst ? loop.Path() : image.Path();
    const std::string other = loopFirst ? image.Path() : loop.Path();
    auto writer = OpenOrFail(first);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->InUse());
    auto second = OpenOrFail(other);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->InUse()) << other;
    EXPECT_TRUE(second->ReadOnly());
    second.reset();
    writer.reset();
    auto alone = OpenOrFail(other);
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->InUse()) << "both locks go with the writer";
  }
}

// The listings only read: they hold the disk shared, beside each other and
// beside a writer, and a writer that starts meanwhile waits for them rather
// than taking the disk for in use.
TEST(ImageDevice, ReadersShareTheDiskAndAWriterWaitsForThem) {
  TempImage image(kSmallSectors);
  OpenResult reader = ImageDevice::OpenForReading(image.Path(), Small);
  ASSERT_TRUE(reader.device) << reader.error;
  const int probe = ::open(image.Path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_EQ(::flock(probe, LOCK_SH | LOCK_NB), 0) << "another reader beside the listing";
  ::flock(probe, LOCK_UN);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the listing holds the disk";

  std::thread listingEnds([&reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reader.device.reset();
  });
  auto writer = OpenOrFail(image.Path());
  listingEnds.join();
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer->InUse()) << "the writer waited for the listing to end";
  EXPECT_FALSE(writer->ReadOnly());

  OpenResult during = ImageDevice::OpenForReading(image.Path(), Small);
  EXPECT_TRUE(during.device) << "a listing reads beside a writer: " << during.error;
  ::close(probe);
}

// A user who took every write bit away meant to protect the image; root,
// whom the bits do not stop, is stopped all the same.
TEST(ImageDevice, AnImageWithoutAnyWriteBitOpensReadOnlyEvenForRoot) {
  struct Case {
    mode_t mode;
    bool readOnly;
  };
  const Case cases[] = {{0444, true}, {0400, true},  {0644, false}, {0600, false},
                        {0000, true}, {0200, false}, {0420, false}, {0402, false}};
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << c.mode);
    if (!root && ((c.mode & 0400) == 0 || (!c.readOnly && (c.mode & 0200) == 0))) continue;
    TempImage image(kSmallSectors);
    ASSERT_EQ(::chmod(image.Path().c_str(), c.mode), 0);
    auto device = OpenOrFail(image.Path());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->ReadOnly(), c.readOnly);
    EXPECT_FALSE(device->InUse());
    const std::vector<std::uint8_t> data(512, 0x71);
    EXPECT_EQ(device->Write(0x80, 0, 0, 1, 1, data), c.readOnly ? 0x03 : 0x00);
    EXPECT_EQ(image.ReadAt(0, 1)[0], c.readOnly ? 0x00 : 0x71);
  }
}

TEST(ImageDevice, AWritableImageIsNotReadOnly) {
  TempImage image(kSmallSectors);
  auto device = OpenOrFail(image.Path());
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->ReadOnly());
  EXPECT_FALSE(device->IsBlockDevice());
  EXPECT_EQ(device->TotalSectors(), kSmallSectors);
}

TEST(ImageDevice, RefusesWhatItCannotOpenWithALineNamingPathAndReason) {
  TempImage image(1);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {(image.Folder() / "missing.img").string(), std::strerror(ENOENT)},
      {image.Folder().string(), "is a directory"},
      {"/dev/null", "not a regular file or block device"},
  };
  for (const Case& c : cases) {
    OpenResult opened = ImageDevice::Open(c.path, std::nullopt);
    EXPECT_FALSE(opened.device) << c.path;
    EXPECT_NE(opened.error.find(c.path), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
    EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
  }
}

// A FIFO would hold open(2) until a writer comes: it is refused from its
// type alone, before any open.
TEST(ImageDevice, RefusesAFifoWithoutOpeningIt) {
  TempImage image(1);
  const std::string fifo = (image.Folder() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0444), 0);
  int opens = 0;
  OpenResult opened = ImageDevice::Open(fifo, std::nullopt, [&opens](const char* path, int flags) {
    ++opens;
    return ::open(path, flags);
  });
  ::unlink(fifo.c_str());
  EXPECT_FALSE(opened.device);
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(opened.error, "Cannot open " + fifo + ": not a regular file or block device");
}

TEST(ImageDevice, OtherOpenFailuresAreNotMistakenForReadOnly) {
  TempImage image(kSmallSectors);
  OpenResult opened = ImageDevice::Open(image.Path(), Small, [](const char*, int) {
    errno = EMFILE;
    return -1;
  });
  EXPECT_FALSE(opened.device);
  EXPECT_NE(opened.error.find(std::strerror(EMFILE)), std::string::npos) << opened.error;
}

// Sector 1 with one partition of the given end head and end sector, so the
// automatic geometry takes heads and sectors from it.
void WriteTable(const TempImage& image, std::uint8_t endHead, std::uint8_t endSector) {
  MbrSector sector1{};
  auto entry = PartitionSlot(sector1, 1);
  entry[kEntryEndHead] = endHead;
  entry[kEntryEndSector] = endSector;
  entry[kEntrySectorCount] = 0x10;  // a non-zero sector count
  sector1[kSignatureOffset] = kBootSignature0;
  sector1[kSignatureOffset + 1] = kBootSignature1;
  image.WriteAt(0, sector1);
}

TEST(ImageDevice, AutomaticGeometryReportsOneCylinderLessThanItReaches) {
  TempImage image(kSmallSectors);
  WriteTable(image, 3, 17);
  auto device = OpenOrFail(image.Path(), std::nullopt);
  ASSERT_TRUE(device);
  const DriveParameterRegisters reported = device->DriveParameters(0x80);
  EXPECT_EQ(reported.ch, 18);
  EXPECT_EQ(reported.cl, 17);
  EXPECT_EQ(reported.dh, 3);
  std::vector<std::uint8_t> buffer(512);
  EXPECT_EQ(device->Read(0x80, 3, 19, 17, 1, buffer), 0x00);  // the kept-back cylinder
  EXPECT_EQ(device->Read(0x80, 0, 20, 1, 1, buffer), 0x04);
}

TEST(ImageDevice, GivenGeometryIsReportedAndAddressedExactly) {
  TempImage image(kSmallSectors);
  WriteTable(image, 254, 63);  // ignored when the user names the geometry
  auto device =
      OpenOrFail(image.Path(), DiskGeometry{.MaxCylinder = 9, .MaxHead = 7, .MaxSector = 17});
  ASSERT_TRUE(device);
  const DiskGeometry reported = DecodeDriveParameters(device->DriveParameters(0x80));
  EXPECT_EQ(reported.MaxCylinder, 9);
  EXPECT_EQ(reported.MaxHead, 7);
  EXPECT_EQ(reported.MaxSector, 17);
  std::vector<std::uint8_t> buffer(512, 0x33);
  EXPECT_EQ(device->Write(0x80, 7, 9, 17, 1, buffer), 0x00);
  EXPECT_EQ(image.ReadAt(((9 * 8 + 7) * 17 + 16) * 512, 512), buffer);
  EXPECT_EQ(device->Read(0x80, 0, 10, 1, 1, buffer), 0x04);
}

TEST(ImageDevice, ATrailingPartialSectorIsNotAddressable) {
  TempImage image(kSmallSectors);
  image.Resize(kSmallSectors * 512 - 100);
  auto device = OpenOrFail(image.Path());
  ASSERT_TRUE(device);
  EXPECT_EQ(device->TotalSectors(), kSmallSectors - 1);
  std::vector<std::uint8_t> buffer(512);
  EXPECT_EQ(device->Read(0x80, 3, 19, 16, 1, buffer), 0x00);
  EXPECT_EQ(device->Read(0x80, 3, 19, 17, 1, buffer), 0x04);
}

TEST(ImageDevice, AnEmptyFileOpensAndFindsNoSector) {
  TempImage image(0);
  auto device = OpenOrFail(image.Path(), std::nullopt);
  ASSERT_TRUE(device);
  std::vector<std::uint8_t> buffer(512);
  EXPECT_EQ(device->Read(0x80, 0, 0, 1, 1, buffer), 0x04);
}

}  // namespace
}  // namespace torvik
