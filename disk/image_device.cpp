#include "disk/image_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "disk/geometry.h"
#include "disk/transfer_check.h"

namespace torvik {

namespace {

std::string Failure(const std::string& path, const std::string& reason) {
  return "Cannot open " + path + ": " + reason;
}

std::string NotADisk(bool directory) {
  return directory ? "is a directory, not a disk image or block device"
                   : "not a regular file or block device";
}

// A FIFO waits in open(2) for a writer, a serial line for its carrier, and
// the permissions decide only which open waits: so the type of the file is
// looked at before opening it. Nothing when it may be a disk, or when the
// path cannot be looked at (then the open says why).
std::optional<std::string> RefusalBeforeOpening(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return std::nullopt;
  return NotADisk(S_ISDIR(status.st_mode));
}

// The open does not wait either, for a file that became another between the
// look and the open; once the type is known, transfers wait as usual.
constexpr int kOpenWithoutWaiting = O_CLOEXEC | O_NONBLOCK;
void WaitInTransfers(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

bool RefusedForPermission(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Reads all of `size` bytes at `offset`; false when the read fails or the
// file ends first, in which case the buffer may hold part of the data.
bool ReadFully(int fd, std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put =
        pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

OpenResult ImageDevice::Open(const std::string& path,
                             std::optional<DiskGeometry> geometryOverride) {
  return Open(path, geometryOverride,
              [](const char* file, int flags) { return ::open(file, flags); });
}

OpenResult ImageDevice::OpenForReading(const std::string& path,
                                       std::optional<DiskGeometry> geometryOverride) {
  // O_NONBLOCK only for the open itself: a FIFO opened for reading alone
  // would wait for a writer, where the fstat that follows refuses it anyway.
  OpenResult result = Open(path, geometryOverride, [](const char* file, int flags) {
    const int fd = ::open(file, (flags & ~O_ACCMODE) | O_RDONLY | O_NONBLOCK);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  });
  if (result.device) result.device->readOnly_ = true;
  return result;
}

OpenResult ImageDevice::Open(const std::string& path,
                             std::optional<DiskGeometry> geometryOverride,
                             const OpenFunction& openFunction) {
  OpenResult result;
  if (const auto refusal = RefusalBeforeOpening(path)) {
    result.error = Failure(path, *refusal);
    return result;
  }
  bool readOnly = false;
  int fd = openFunction(path.c_str(), O_RDWR | kOpenWithoutWaiting);
  if (fd < 0 && RefusedForPermission(errno)) {
    readOnly = true;
    fd = openFunction(path.c_str(), O_RDONLY | kOpenWithoutWaiting);
  }
  if (fd < 0) {
    result.error = Failure(path, errno == EISDIR ? NotADisk(true) : std::strerror(errno));
    return result;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    result.error = Failure(path, std::strerror(errno));
    ::close(fd);
    return result;
  }
  WaitInTransfers(fd);
  const bool blockDevice = S_ISBLK(status.st_mode);
  std::uint64_t bytes = 0;
  if (blockDevice) {
    if (ioctl(fd, BLKGETSIZE64, &bytes) != 0) {
      result.error = Failure(path, std::strerror(errno));
      ::close(fd);
      return result;
    }
    // Some kernels open a write-protected device for writing and refuse only
    // the writes themselves; the device's own flag tells beforehand.
    int deviceReadOnly = 0;
    if (!readOnly && ioctl(fd, BLKROGET, &deviceReadOnly) == 0 && deviceReadOnly != 0) {
      readOnly = true;
    }
  } else if (S_ISREG(status.st_mode)) {
    bytes = static_cast<std::uint64_t>(status.st_size);
  } else {
    result.error = Failure(path, NotADisk(S_ISDIR(status.st_mode)));
    ::close(fd);
    return result;
  }
  const std::uint64_t totalSectors = bytes / SectorSize;

  BiosDriveGeometry geometry;
  if (geometryOverride) {
    geometry = BiosGeometryForOverride(*geometryOverride);
  } else if (blockDevice) {
    geometry = BiosGeometryForBlockDevice(fd);
  } else {
    std::array<std::uint8_t, SectorSize> sector1{};
    if (!ReadFully(fd, sector1.data(), sector1.size(), 0) && bytes >= SectorSize) {
      result.error = Failure(path, std::strerror(errno));
      ::close(fd);
      return result;
    }
    // The emulator counts a trailing partial sector as a whole one.
    geometry = BiosGeometryForImage(sector1, (bytes + SectorSize - 1) / SectorSize);
  }
  result.device.reset(new ImageDevice(fd, path, readOnly, blockDevice, totalSectors,
                                      geometry.reported, geometry.addressable));
  return result;
}

ImageDevice::ImageDevice(int fd, std::string path, bool readOnly, bool blockDevice,
                         std::uint64_t totalSectors, DriveParameterRegisters parameters,
                         DiskGeometry addressable)
    : fd_(fd),
      path_(std::move(path)),
      readOnly_(readOnly),
      blockDevice_(blockDevice),
      totalSectors_(totalSectors),
      parameters_(parameters),
      addressable_(addressable) {}

ImageDevice::~ImageDevice() { ::close(fd_); }

std::uint8_t ImageDevice::Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                               std::uint8_t sectorByte, std::uint8_t count,
                               std::span<std::uint8_t> buffer) {
  if (drive != FirstHardDisk) return BiosStatus::InvalidRequest;
  const TransferCheck check = CheckTransfer(addressable_, totalSectors_, head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::Success) return check.status;
  const off_t offset = static_cast<off_t>(check.firstLinear * SectorSize);
  if (!ReadFully(fd_, buffer.data(), std::size_t{count} * SectorSize, offset)) {
    return BiosStatus::ReadFailed;
  }
  return BiosStatus::Success;
}

std::uint8_t ImageDevice::Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                                std::uint8_t sectorByte, std::uint8_t count,
                                std::span<const std::uint8_t> buffer) {
  if (drive != FirstHardDisk) return BiosStatus::InvalidRequest;
  const TransferCheck check = CheckTransfer(addressable_, totalSectors_, head, cylinderByte,
                                            sectorByte, count, buffer.size());
  if (check.status != BiosStatus::Success) return check.status;
  if (readOnly_) return BiosStatus::WriteProtected;
  const off_t offset = static_cast<off_t>(check.firstLinear * SectorSize);
  if (!WriteFully(fd_, buffer.data(), std::size_t{count} * SectorSize, offset)) {
    return BiosStatus::WriteFailed;
  }
  // Success promises the sectors survive a power cut, so a failed flush is
  // a failed write.
  while (fdatasync(fd_) != 0) {
    if (errno != EINTR) return BiosStatus::WriteFailed;
  }
  return BiosStatus::Success;
}

DriveParameterRegisters ImageDevice::DriveParameters(std::uint8_t drive) {
  if (drive != FirstHardDisk) return {BiosStatus::InvalidRequest, 0, 0, 0};
  return parameters_;
}

}  // namespace torvik
