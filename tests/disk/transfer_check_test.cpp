// The same requests against the in-memory and the file-backed drive: both
// must refuse what a BIOS refuses, with the same status.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "disk/image_device.h"
#include "tests/doubles/memory_device.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

// 20 cylinders, 4 heads, 17 sectors per track: 1360 sectors.
constexpr DiskGeometry Small{.MaxCylinder = 19, .MaxHead = 3, .MaxSector = 17};
// The geometry holds highest numbers, not counts: cylinders 0 to 19 and heads 0 to 3, but sectors
// 1 to 17.
constexpr std::uint64_t kSmallSectors = 20 * 4 * 17;

// One transfer in BIOS register form. sectorByte carries the sector in bits 0-5 and bits 8-9 of
// the cylinder in bits 6-7. bufferSectors is kept apart from count so that a row can offer a
// buffer that is too small.
struct Request {
  const char* what;
  std::uint8_t drive;
  std::uint8_t head;
  std::uint8_t cylinderByte;
  std::uint8_t sectorByte;
  std::uint8_t count;
  std::size_t bufferSectors;
  std::uint8_t expected;
};

// An address outside the geometry gives 0x04; a wrong drive, a count of 0 or a short buffer gives
// 0x01. 0x41 is sector 1 with cylinder bit 8 set, so cylinder 256. Sector 17 with count 2 would
// need sector 18: a transfer may not run on to the next head.
const Request requests[] = {
    {"first sector", 0x80, 0, 0, 1, 1, 1, 0x00},
    {"whole first track", 0x80, 0, 0, 1, 17, 17, 0x00},
    {"last sector of a track", 0x80, 2, 5, 17, 1, 1, 0x00},
    {"last sector of the disk", 0x80, 3, 19, 17, 1, 1, 0x00},
    {"sector 0", 0x80, 0, 0, 0, 1, 1, 0x04},
    {"sector 0 with cylinder bits", 0x80, 0, 0, 0x40, 1, 1, 0x04},
    {"sector above sectors per track", 0x80, 0, 0, 18, 1, 1, 0x04},
    {"sector 63", 0x80, 0, 0, 63, 1, 1, 0x04},
    {"runs past the end of the track", 0x80, 0, 0, 17, 2, 2, 0x04},
    {"head above the geometry", 0x80, 4, 0, 1, 1, 1, 0x04},
    {"cylinder above the geometry", 0x80, 0, 20, 1, 1, 1, 0x04},
    {"cylinder 256 through bits 8-9", 0x80, 0, 0, 0x41, 1, 1, 0x04},
    {"count 0", 0x80, 0, 0, 1, 0, 1, 0x01},
    {"buffer smaller than the count", 0x80, 0, 0, 1, 2, 1, 0x01},
    {"second hard disk", 0x81, 0, 0, 1, 1, 1, 0x01},
    {"floppy drive", 0x00, 0, 0, 1, 1, 1, 0x01},
};

using DeviceFactory = std::function<std::unique_ptr<SectorDevice>(std::uint64_t sectors)>;

// The name becomes part of the test's name, and make builds a fresh drive of the given size with
// the geometry Small.
struct Backend {
  const char* name;
  DeviceFactory make;
};

class TransferChecks : public ::testing::TestWithParam<Backend> {
 protected:
  std::unique_ptr<SectorDevice> Make(std::uint64_t sectors) { return GetParam().make(sectors); }
};

TEST_P(TransferChecks, ReadAnswersEveryRequestWithTheBiosStatus) {
  auto device = Make(kSmallSectors);
  for (const Request& r : requests) {
    std::vector<std::uint8_t> buffer(r.bufferSectors * 512);
    EXPECT_EQ(device->Read(r.drive, r.head, r.cylinderByte, r.sectorByte, r.count, buffer),
              r.expected)
        << r.what;
  }
}

// One drive serves all rows, so a refused write must not spoil the requests that follow it.
TEST_P(TransferChecks, WriteAnswersEveryRequestWithTheBiosStatus) {
  auto device = Make(kSmallSectors);
  for (const Request& r : requests) {
    std::vector<std::uint8_t> buffer(r.bufferSectors * 512, 0xE5);
    EXPECT_EQ(device->Write(r.drive, r.head, r.cylinderByte, r.sectorByte, r.count, buffer),
              r.expected)
        << r.what;
  }
}

// 1343 sectors remain, numbered 0 to 1342. Cylinder 19, head 2, sector 17 is (19 * 4 + 2) * 17 +
// 16 = 1342, the last one present; head 3, sector 1 is 1343 and already missing.
TEST_P(TransferChecks, SectorsBeyondTheEndOfTheImageAreNotFound) {
  // The last track is missing: the geometry still names it, the medium not.
  auto device = Make(kSmallSectors - 17);
  // Two sectors long, which the write below needs. A buffer larger than the count is accepted, as
  // the first read shows.
  std::vector<std::uint8_t> buffer(2 * 512);
  EXPECT_EQ(device->Read(0x80, 2, 19, 17, 1, buffer), 0x00);
  EXPECT_EQ(device->Read(0x80, 3, 19, 1, 1, buffer), 0x04);
  EXPECT_EQ(device->Write(0x80, 3, 19, 16, 2, buffer), 0x04);
}

// The registers hold the geometry packed, so it is compared after decoding. A second hard disk is
// answered with status 0x01.
TEST_P(TransferChecks, DriveParametersAnswerOnlyForTheFirstHardDisk) {
  auto device = Make(kSmallSectors);
  const DriveParameterRegisters first = device->DriveParameters(0x80);
  EXPECT_EQ(first.status, 0x00);
  EXPECT_EQ(DecodeDriveParameters(first).MaxCylinder, 19);
  EXPECT_EQ(DecodeDriveParameters(first).MaxHead, 3);
  EXPECT_EQ(DecodeDriveParameters(first).MaxSector, 17);
  EXPECT_EQ(device->DriveParameters(0x81).status, 0x01);
}

// Owns the temporary file for as long as the device lives.
class ImageOnTempFile : public SectorDevice {
 public:
  explicit ImageOnTempFile(std::uint64_t sectors) : image_(sectors) {
    // The geometry is passed in rather than left to be found, so an image that lacks its last
    // track is still opened with all 20 cylinders.
    OpenResult opened = ImageDevice::Open(image_.Path(), Small);
    if (!opened.device) ADD_FAILURE() << opened.error;
    device_ = std::move(opened.device);
  }
  std::uint8_t Read(std::uint8_t d, std::uint8_t h, std::uint8_t c, std::uint8_t s, std::uint8_t n,
                    std::span<std::uint8_t> b) override {
    return device_->Read(d, h, c, s, n, b);
  }
  std::uint8_t Write(std::uint8_t d, std::uint8_t h, std::uint8_t c, std::uint8_t s, std::uint8_t n,
                     std::span<const std::uint8_t> b) override {
    return device_->Write(d, h, c, s, n, b);
  }
  DriveParameterRegisters DriveParameters(std::uint8_t drive) override {
    return device_->DriveParameters(drive);
  }

 private:
  // Members are destroyed from the last to the first: the device closes its file before the folder
  // is removed.
  testing::TempImage image_;
  std::unique_ptr<ImageDevice> device_;
};

// Each check above runs once per backend. The last argument names the runs by backend instead of
// by number; such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, TransferChecks,
    ::testing::Values(Backend{"Memory",
                              [](std::uint64_t sectors) -> std::unique_ptr<SectorDevice> {
                                return std::make_unique<MemoryDevice>(Small, sectors);
                              }},
                      Backend{"ImageFile",
                              [](std::uint64_t sectors) -> std::unique_ptr<SectorDevice> {
                                return std::make_unique<ImageOnTempFile>(sectors);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// The address is judged before the write protection: sector 0 gives 0x04 even on a read-only
// drive, and 0x03 means that the request itself was valid.
TEST(MemoryDevice, ReadOnlyRefusesWritesWithWriteProtected) {
  MemoryDevice disk(Small);
  disk.SetReadOnly(true);
  std::vector<std::uint8_t> data(512, 0x11);
  EXPECT_EQ(disk.Write(0x80, 0, 0, 1, 1, data), 0x03);
  EXPECT_EQ(disk.Sector(0)[0], 0x00);
  // A bad address is still reported as such.
  EXPECT_EQ(disk.Write(0x80, 0, 0, 0, 1, data), 0x04);
}

}  // namespace
}  // namespace torvik
