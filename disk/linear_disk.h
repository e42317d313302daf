// Drive 0x80 over a disk of linear 512-byte sectors: an image file, a block
// device or an NBD export. The BIOS calls are checked here, once for every
// kind, against the geometry the BIOS could address and the disk's size;
// a read-only disk refuses writes with 03h; the start-up read of sector 1
// takes the copy the open kept. Each kind only moves the sectors.
#pragma once

#include <cstdint>
#include <span>

#include "disk/bios_disk.h"
#include "disk/disk_device.h"
#include "disk/kept_first_sector.h"

namespace torvik {

class LinearDisk : public DiskDevice {
 public:
  std::uint8_t Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                    std::uint8_t sectorByte, std::uint8_t count,
                    std::span<std::uint8_t> buffer) final;
  std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                     std::uint8_t sectorByte, std::uint8_t count,
                     std::span<const std::uint8_t> buffer) final;
  // Drive 0x80 only; any other drive answers status 01h.
  DriveParameterRegisters DriveParameters(std::uint8_t drive) final;

  bool ReadOnly() const final { return readOnly_; }
  std::uint64_t TotalSectors() const final { return totalSectors_; }
  const DiskGeometry& AddressableGeometry() const final { return addressable_; }

 protected:
  // `bytes` from byte `offset`, the transfer already checked: a status.
  virtual std::uint8_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
  // Only on a disk that is not read-only; success once the bytes are on
  // stable storage.
  virtual std::uint8_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // The kept sector 1 may still answer the start-up read.
  virtual bool KeptSectorHolds() const = 0;

  // Set by each kind's open.
  bool readOnly_ = false;
  std::uint64_t totalSectors_ = 0;
  DriveParameterRegisters parameters_{};
  DiskGeometry addressable_{};
  // Sector 1 as the open read it (the geometry of an image is read off its
  // partition table), so that start-up reads it once.
  KeptFirstSector firstSector_;
};

}  // namespace torvik
