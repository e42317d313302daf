// A loop device over an image file, for tests on a real block device:
// attached through /dev/loop-control, detached when the last user closes
// it (also when the test dies), with partitions added by BLKPG so that no
// partition table parser of the kernel is needed.
#pragma once

#include <fcntl.h>
#include <linux/blkpg.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace torvik::testing {

class LoopDevice {
 public:
  // Attaches `image`, with logical sectors of `sectorSize` bytes when given
  // (as losetup --sector-size); when the machine does not allow it, Path()
  // is empty and Unavailable() says why.
  explicit LoopDevice(const std::string& image, std::uint32_t sectorSize = 0) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
      why_ = "/dev/loop-control: " + std::string(std::strerror(errno));
      return;
    }
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    // Another process may take the free device first: ask again.
    for (int attempt = 0; attempt < 8 && fd_ < 0 && backing >= 0; ++attempt) {
      const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
      if (number < 0) {
        why_ = "LOOP_CTL_GET_FREE: " + std::string(std::strerror(errno));
        break;
      }
      const std::string path = "/dev/loop" + std::to_string(number);
      const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) {
        why_ = path + ": " + std::strerror(errno);
        break;
      }
      loop_config config{};
      config.fd = static_cast<std::uint32_t>(backing);
      config.block_size = sectorSize;
      // Partition scanning on: detaching then drops the partitions too.
      config.info.lo_flags = LO_FLAGS_AUTOCLEAR | LO_FLAGS_PARTSCAN;
      if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
        fd_ = fd;
        path_ = path;
        break;
      }
      const int error = errno;
      why_ = "LOOP_CONFIGURE " + path + ": " + std::strerror(error);
      ::close(fd);
      if (error != EBUSY) break;
    }
    if (backing >= 0) ::close(backing);
    ::close(control);
  }
  ~LoopDevice() {
    if (fd_ < 0) return;
    for (int number : partitions_) Partition(BLKPG_DEL_PARTITION, number, 0, 0);
    // Detached now; one still open elsewhere goes at its last close.
    ::ioctl(fd_, LOOP_CLR_FD, 0);
    ::close(fd_);
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Unavailable() const { return why_; }

  // The device node of partition `number`.
  std::string PartitionPath(int number) const { return path_ + "p" + std::to_string(number); }

  // Polls, within a time bound, for the node the kernel makes.
  bool PartitionNodeAppears(int number) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(PartitionPath(number))) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Adds partition `number` over the given sectors. Empty on success, else
  // why not.
  // A partition that an earlier run left on the same device is dropped
  // first.
  std::string AddPartition(int number, std::uint64_t firstSector, std::uint64_t sectors) {
    Partition(BLKPG_DEL_PARTITION, number, 0, 0);
    if (!Partition(BLKPG_ADD_PARTITION, number, firstSector, sectors)) {
      return "BLKPG: " + std::string(std::strerror(errno));
    }
    partitions_.push_back(number);
    return {};
  }

 private:
  bool Partition(int op, int number, std::uint64_t firstSector, std::uint64_t sectors) const {
    blkpg_partition partition{};
    partition.start = static_cast<long long>(firstSector * 512);
    partition.length = static_cast<long long>(sectors * 512);
    partition.pno = number;
    blkpg_ioctl_arg request{};
    request.op = op;
    request.datalen = sizeof partition;
    request.data = &partition;
    return ::ioctl(fd_, BLKPG, &request) == 0;
  }

  int fd_ = -1;
  std::string path_;
  std::string why_;
  std::vector<int> partitions_;
};

}  // namespace torvik::testing
