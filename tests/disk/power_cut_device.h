// A drive that loses its power after a budget of sectors written: each
// sector of a transfer lands on its own, and from the cut on nothing lands
// and every write fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/bios_disk.h"
#include "tests/doubles/forwarding_device.h"
#include "disk_format/track_layout.h"

namespace torvik::testing {

class PowerCutDevice : public ForwardingDevice {
 public:
  // No budget: the power never goes.
  PowerCutDevice(SectorDevice& inner, std::optional<std::size_t> budget)
      : ForwardingDevice(inner), budget_(budget) {}
  std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                     std::uint8_t sectorByte, std::uint8_t count,
                     std::span<const std::uint8_t> buffer) override {
    for (std::uint8_t i = 0; i < count; ++i) {
      if (budget_ && landed_ >= *budget_) return BiosStatus::kWriteFailed;
      const std::uint8_t status = ForwardingDevice::Write(
          drive, head, cylinderByte, static_cast<std::uint8_t>(sectorByte + i), 1,
          buffer.subspan(i * kSectorSize, kSectorSize));
      if (status != 0) return status;
      ++landed_;
    }
    return 0;
  }
  std::size_t Landed() const { return landed_; }

 private:
  std::optional<std::size_t> budget_;
  std::size_t landed_ = 0;
};

}  // namespace torvik::testing
