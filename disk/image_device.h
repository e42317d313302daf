// Drive 0x80 over a raw disk image file or a block device.
//
// Addresses go to the file exactly as a BIOS would map them: linear sector =
// (cylinder x heads + head) x sectors per track + sector - 1, with the heads
// and sectors the device reports through DriveParameters. Like a PC BIOS the
// automatic geometry reports one cylinder fewer than it transfers to (the
// last cylinder is kept back from AH=08h); a geometry given by the user is
// reported and honoured exactly.
//
// Every write returns only after pwrite and fdatasync both succeeded, so a
// status 0 means the sectors are on stable storage.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/container_format.h"
#include "disk/linear_disk.h"

namespace torvik {

class ImageDevice;

struct OpenResult {
  std::unique_ptr<ImageDevice> device;  // empty on failure
  std::string error;                    // one line naming the path and the reason
  // Set when the file is in an emulator's container format (device empty):
  // its sectors are not the guest's, and only the format's reader may open
  // it; read-only when this open would have given a read-only disk.
  std::optional<ContainerFormat> container;
  bool containerReadOnly = false;
};

class ImageDevice : public LinearDisk {
 public:
  // The open(2) the device uses; tests replace it to play a medium that
  // refuses writing, which a chmod cannot do for root.
  using OpenFunction = std::function<int(const char* path, int flags)>;

  // Opens read-write; when that is refused for want of permission (EACCES,
  // EPERM, EROFS) opens read-only, and every write then returns 03h. An
  // image file without any write permission bit opens read-only even for
  // root. Opened for writing, the disk is held under an exclusive flock,
  // and so are its other names: the file behind a loop device, the loop
  // devices over an image. When another writer holds one of them, the disk
  // opens read-only and InUse() is true; readers are waited for a moment.
  // Only regular files and whole-disk block devices of 512-byte logical
  // sectors are accepted: a partition is refused with an error naming its
  // disk, another sector size with the size, a file in a container format
  // (qcow2, VHD...) with one naming the format.
  static OpenResult Open(const std::string& path, std::optional<DiskGeometry> geometryOverride);
  static OpenResult Open(const std::string& path, std::optional<DiskGeometry> geometryOverride,
                         const OpenFunction& openFunction);
  // Read-only whatever the permissions would allow, for the modes that never
  // write: the descriptor itself then refuses every write. The disk is held
  // under a shared flock, beside other readers.
  static OpenResult OpenForReading(const std::string& path,
                                   std::optional<DiskGeometry> geometryOverride);

  ~ImageDevice() override;
  ImageDevice(const ImageDevice&) = delete;
  ImageDevice& operator=(const ImageDevice&) = delete;

  // Another open file held the disk's write lock: opened read-only.
  bool InUse() const override { return inUse_; }
  bool IsBlockDevice() const { return blockDevice_; }
  const std::string& Path() const override { return path_; }

 protected:
  std::uint8_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  std::uint8_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  // An image cut short since the open has lost its sector 1 on the disk too.
  bool KeptSectorHolds() const override;

 private:
  enum class Access { Writing, Reading };
  static OpenResult OpenWith(const std::string& path, std::optional<DiskGeometry> geometryOverride,
                             const OpenFunction& openFunction, Access access);
  ImageDevice(int fd, std::string path, bool readOnly, bool blockDevice, std::uint64_t totalSectors,
              DriveParameterRegisters parameters, DiskGeometry addressable);

  int fd_;
  std::string path_;
  bool blockDevice_;
  bool inUse_ = false;
  // Descriptors of the disk's other names, locked with it.
  std::vector<int> otherNamesHeld_;
};

}  // namespace torvik
