// An in-memory drive 0x80 with a chosen geometry, for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/sector_device.h"

namespace torvik {

class MemoryDevice : public SectorDevice {
 public:
  // Holds `totalSectors` zeroed sectors, by default exactly what the geometry
  // addresses; fewer make the image end inside the geometry.
  explicit MemoryDevice(DiskGeometry geometry, std::optional<std::uint64_t> totalSectors = {});

  std::uint8_t Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                    std::uint8_t sectorByte, std::uint8_t count,
                    std::span<std::uint8_t> buffer) override;
  std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                     std::uint8_t sectorByte, std::uint8_t count,
                     std::span<const std::uint8_t> buffer) override;
  // Drive 0x80: the geometry, status 0. Any other drive: status 01h, zeros.
  DriveParameterRegisters DriveParameters(std::uint8_t drive) override;

  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }
  const DiskGeometry& Geometry() const { return geometry_; }
  std::uint64_t TotalSectors() const { return bytes_.size() / kSectorSize; }

  // The whole image, and one sector of it by linear number, for fixtures and
  // for checking what a write left behind.
  std::span<std::uint8_t> Bytes() { return bytes_; }
  std::span<std::uint8_t, kSectorSize> Sector(std::uint64_t linear);

 private:
  DiskGeometry geometry_;
  std::vector<std::uint8_t> bytes_;
  bool readOnly_ = false;
};

}  // namespace torvik
