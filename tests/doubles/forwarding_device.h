// A device that passes every call on to another one unchanged. Wrappers that
// watch or cut some calls derive from it and override only those.
#pragma once

#include <cstdint>
#include <span>

#include "disk/sector_device.h"

namespace torvik {

class ForwardingDevice : public SectorDevice {
 public:
  explicit ForwardingDevice(SectorDevice& inner) : inner_(inner) {}

  std::uint8_t Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                    std::uint8_t sectorByte, std::uint8_t count,
                    std::span<std::uint8_t> buffer) override {
    return inner_.Read(drive, head, cylinderByte, sectorByte, count, buffer);
  }
  std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                     std::uint8_t sectorByte, std::uint8_t count,
                     std::span<const std::uint8_t> buffer) override {
    return inner_.Write(drive, head, cylinderByte, sectorByte, count, buffer);
  }
  DriveParameterRegisters DriveParameters(std::uint8_t drive) override {
    return inner_.DriveParameters(drive);
  }

 private:
  SectorDevice& inner_;
};

}  // namespace torvik
