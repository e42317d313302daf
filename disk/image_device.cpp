#include "disk/image_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "disk/geometry.h"
#include "disk/loop_names.h"
#include "disk/partition_device.h"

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

bool RefusedForPermission(int error) { return error == EACCES || error == EPERM || error == EROFS; }

enum class ReadOutcome { Complete, EndOfFile, Failed };

// Reads all of `size` bytes at `offset`. EndOfFile when the file ends
// first, Failed when the read fails; the buffer may then hold part of the
// data.
ReadOutcome ReadAll(int fd, std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return ReadOutcome::Failed;
    }
    if (got == 0) return ReadOutcome::EndOfFile;
    done += static_cast<std::size_t>(got);
  }
  return ReadOutcome::Complete;
}

bool ReadFully(int fd, std::uint8_t* data, std::size_t size, off_t offset) {
  return ReadAll(fd, data, size, offset) == ReadOutcome::Complete;
}

// The format of a file whose first sector (`head`, all of a shorter file)
// or last sector shows an emulator's container; nothing for a raw disk. A
// last sector that cannot be read is left to the transfers, which say why.
std::optional<ContainerFormat> ContainerOf(int fd, std::uint64_t bytes,
                                           std::span<const std::uint8_t> head) {
  std::array<std::uint8_t, kSectorSize> tail{};
  const bool tailRead = bytes >= kSectorSize && ReadFully(fd, tail.data(), tail.size(),
                                                          static_cast<off_t>(bytes - kSectorSize));
  return RecognizeContainer(head, std::span(tail.data(), tailRead ? tail.size() : 0));
}

std::string ContainerRefusal(const ContainerFormat& format) {
  return "is a " + std::string(format.title) + " image, not a raw disk";
}

// The status of a read: an image that shrank since it was opened lacks the
// sector just as a short image does when it is opened; anything else the
// host refused is a failed read.
std::uint8_t ReadStatus(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::Complete: return BiosStatus::kSuccess;
    case ReadOutcome::EndOfFile: return BiosStatus::kSectorNotFound;
    case ReadOutcome::Failed: break;
  }
  return BiosStatus::kReadFailed;
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// An image file without any write permission bit was made so to protect
// it: it opens read-only even for root, whom the bits do not stop.
bool ModeForbidsWriting(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A partition holds a file system's boot sector where the tool expects the
// master boot record: the user must name the whole disk.
std::optional<std::string> PartitionRefusal(const struct stat& status) {
  const PartitionCheck check = CheckPartition(major(status.st_rdev), minor(status.st_rdev));
  if (!check.partition) return std::nullopt;
  std::string reason = "is a partition, not a whole disk; name the whole disk";
  if (!check.wholeDisk.empty()) reason += " (/dev/" + check.wholeDisk + ")";
  return reason + ", whose first sector holds the master boot record";
}

// A block device's logical sectors other than 512 bytes: every sector
// number the loader and the menu hold would mean another place on the disk.
std::optional<std::string> SectorSizeRefusal(int fd) {
  int logical = 0;
  if (ioctl(fd, BLKSSZGET, &logical) != 0 || logical == static_cast<int>(kSectorSize)) {
    return std::nullopt;
  }
  return "has " + std::to_string(logical) +
         "-byte logical sectors; the boot manager works only on disks of 512-byte sectors "
         "(a BIOS boots a disk of larger sectors by other means)";
}

enum class WriteLock { Held, InUse, Unavailable };

// How long a writer waits for readers that hold the disk for a moment: a
// listing, or the system probing the disk.
constexpr auto kReadersWait = std::chrono::seconds(2);

// The exclusive lock that disk tools hold on a disk they write: the system
// does not probe a half-written partition table, and a second instance
// finds the disk in use. The shared lock of readers is waited for, within a
// bound; a writer's lock makes the disk in use at once. A file system
// without locks leaves the disk unlocked rather than unwritable.
WriteLock LockForWriting(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kReadersWait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return WriteLock::Unavailable;
    // A shared lock is granted beside readers only.
    const bool onlyReaders = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    if (onlyReaders) ::flock(fd, LOCK_UN);
    if (!onlyReaders || std::chrono::steady_clock::now() >= deadline) return WriteLock::InUse;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WriteLock::Held;
}

// Readers take the shared lock, beside each other; a writer that holds the
// disk does not stop them.
void LockForReading(int fd) {
  while (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EINTR) {
  }
}

// Locks the disk's other names (a loop device and the file behind it) as
// the disk itself. False, with nothing held, when another holds one of them.
bool LockOtherNames(const struct stat& status, std::vector<int>& held) {
  for (const std::string& name : OtherNamesOfDisk(status)) {
    const int fd = ::open(name.c_str(), O_RDONLY | kOpenWithoutWaiting);
    if (fd < 0) continue;
    held.push_back(fd);
    if (LockForWriting(fd) == WriteLock::InUse) {
      for (const int each : held) ::close(each);
      held.clear();
      return false;
    }
  }
  return true;
}

// Gives up a descriptor opened for writing for one that only reads. The
// path is opened anew, so it must still name the same file: one swapped in
// meanwhile (a FIFO, another disk) is refused, and the open never waits.
int ReopenReadOnly(const std::string& path, int fd, const struct stat& opened,
                   const ImageDevice::OpenFunction& openFunction) {
  ::close(fd);
  const int again = openFunction(path.c_str(), O_RDONLY | kOpenWithoutWaiting);
  if (again < 0) return again;
  struct stat now {};
  if (fstat(again, &now) != 0 || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) {
    ::close(again);
    errno = ESTALE;
    return -1;
  }
  WaitInTransfers(again);
  return again;
}

}  // namespace

OpenResult ImageDevice::Open(const std::string& path,
                             std::optional<DiskGeometry> geometryOverride) {
  return Open(path, geometryOverride,
              [](const char* file, int flags) { return ::open(file, flags); });
}

OpenResult ImageDevice::OpenForReading(const std::string& path,
                                       std::optional<DiskGeometry> geometryOverride) {
  // Every open Open asks for, read-only; it keeps its flags, so the open
  // still never waits.
  OpenResult result = OpenWith(
      path, geometryOverride,
      [](const char* file, int flags) { return ::open(file, (flags & ~O_ACCMODE) | O_RDONLY); },
      Access::Reading);
  if (result.device) result.device->readOnly_ = true;
  return result;
}

OpenResult ImageDevice::Open(const std::string& path, std::optional<DiskGeometry> geometryOverride,
                             const OpenFunction& openFunction) {
  return OpenWith(path, geometryOverride, openFunction, Access::Writing);
}

OpenResult ImageDevice::OpenWith(const std::string& path,
                                 std::optional<DiskGeometry> geometryOverride,
                                 const OpenFunction& openFunction, Access access) {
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
  // Descriptors of the disk's other names, once locked.
  std::vector<int> otherNamesHeld;
  // Gives the descriptors up and says why the disk did not open.
  const auto closeAndRefuse = [&path, &fd, &otherNamesHeld](const std::string& reason) {
    ::close(fd);
    for (const int held : otherNamesHeld) ::close(held);
    return OpenResult{nullptr, Failure(path, reason), std::nullopt, false};
  };
  struct stat status {};
  if (fstat(fd, &status) != 0) return closeAndRefuse(std::strerror(errno));
  WaitInTransfers(fd);
  const bool blockDevice = S_ISBLK(status.st_mode);
  std::uint64_t bytes = 0;
  if (blockDevice) {
    if (const auto refusal = PartitionRefusal(status)) return closeAndRefuse(*refusal);
    if (const auto refusal = SectorSizeRefusal(fd)) return closeAndRefuse(*refusal);
    if (ioctl(fd, BLKGETSIZE64, &bytes) != 0) return closeAndRefuse(std::strerror(errno));
    // Some kernels open a write-protected device for writing and refuse only
    // the writes themselves; the device's own flag tells beforehand.
    int deviceReadOnly = 0;
    if (!readOnly && ioctl(fd, BLKROGET, &deviceReadOnly) == 0 && deviceReadOnly != 0) {
      readOnly = true;
    }
  } else if (S_ISREG(status.st_mode)) {
    bytes = static_cast<std::uint64_t>(status.st_size);
  } else {
    return closeAndRefuse(NotADisk(S_ISDIR(status.st_mode)));
  }
  const std::uint64_t totalSectors = bytes / kSectorSize;
  // The first sector tells a container from a raw disk, and the geometry of
  // an image is read off it. Where the geometry does not need it, a disk
  // whose first sector fails opens all the same: the start-up reads report
  // the failure in words.
  std::array<std::uint8_t, kSectorSize> sector1{};
  const std::size_t sector1Bytes =
      static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kSectorSize));
  const bool sector1Read = ReadFully(fd, sector1.data(), sector1Bytes, 0);
  if (!sector1Read && !blockDevice && !geometryOverride)
    return closeAndRefuse(std::strerror(errno));
  if (const auto container = sector1Read
                                 ? ContainerOf(fd, bytes, std::span(sector1.data(), sector1Bytes))
                                 : std::nullopt) {
    OpenResult refused = closeAndRefuse(ContainerRefusal(*container));
    refused.container = container;
    refused.containerReadOnly = readOnly || ModeForbidsWriting(status);
    return refused;
  }

  // An image its owner protected, or a disk that another program writes:
  // read it, write nothing.
  bool inUse = false;
  if (access == Access::Reading) {
    LockForReading(fd);
  } else if (!readOnly) {
    const bool protectedImage = ModeForbidsWriting(status);
    inUse = !protectedImage &&
            (LockForWriting(fd) == WriteLock::InUse || !LockOtherNames(status, otherNamesHeld));
    if (protectedImage || inUse) {
      fd = ReopenReadOnly(path, fd, status, openFunction);
      if (fd < 0) {
        result.error = Failure(path, std::strerror(errno));
        return result;
      }
      readOnly = true;
    }
  }

  BiosDriveGeometry geometry;
  if (geometryOverride) {
    geometry = BiosGeometryForOverride(*geometryOverride);
  } else if (blockDevice) {
    // Without a kernel geometry, the image rule over the sector just read.
    geometry =
        KernelGeometryForBlockDevice(fd).value_or(BiosGeometryForImage(sector1, totalSectors));
  } else {
    // The emulator counts a trailing partial sector as a whole one.
    geometry = BiosGeometryForImage(sector1, (bytes + kSectorSize - 1) / kSectorSize);
  }
  result.device.reset(new ImageDevice(fd, path, readOnly, blockDevice, totalSectors,
                                      geometry.reported, geometry.addressable));
  result.device->inUse_ = inUse;
  result.device->otherNamesHeld_ = std::move(otherNamesHeld);
  if (sector1Read && sector1Bytes == kSectorSize) result.device->firstSector_.Keep(sector1);
  return result;
}

ImageDevice::ImageDevice(int fd, std::string path, bool readOnly, bool blockDevice,
                         std::uint64_t totalSectors, DriveParameterRegisters parameters,
                         DiskGeometry addressable)
    : fd_(fd), path_(std::move(path)), blockDevice_(blockDevice) {
  readOnly_ = readOnly;
  totalSectors_ = totalSectors;
  parameters_ = parameters;
  addressable_ = addressable;
}

ImageDevice::~ImageDevice() {
  ::close(fd_);
  for (const int fd : otherNamesHeld_) ::close(fd);
}

bool ImageDevice::KeptSectorHolds() const {
  struct stat status {};
  return blockDevice_ ||
         (fstat(fd_, &status) == 0 && static_cast<std::uint64_t>(status.st_size) >= kSectorSize);
}

std::uint8_t ImageDevice::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  return ReadStatus(ReadAll(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)));
}

std::uint8_t ImageDevice::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!WriteFully(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset))) {
    return BiosStatus::kWriteFailed;
  }
  // Success promises the sectors survive a power cut, so a failed flush is
  // a failed write.
  while (fdatasync(fd_) != 0) {
    if (errno != EINTR) return BiosStatus::kWriteFailed;
  }
  return BiosStatus::kSuccess;
}

}  // namespace torvik
