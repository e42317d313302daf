// A disk the tool works on, whatever carries its sectors: an image file, a
// block device, an export of an NBD server. Drive 0x80 of the INT 13h
// services, plus what the start-up and the listing need to know of it.
#pragma once

#include <cstdint>
#include <string>

#include "disk/bios_disk.h"
#include "disk/sector_device.h"

namespace torvik {

class DiskDevice : public SectorDevice {
 public:
  // Every write answers 03h.
  virtual bool ReadOnly() const = 0;
  // Another program held the disk for writing: opened read-only.
  virtual bool InUse() const = 0;
  // The name the user gave: a path or an NBD URI.
  virtual const std::string& Path() const = 0;
  virtual std::uint64_t TotalSectors() const = 0;
  // The cylinders, heads and sectors a transfer may address.
  virtual const DiskGeometry& AddressableGeometry() const = 0;
  // The format QEMU opens the disk in to boot it: "raw", "qcow2", "vpc"...
  virtual std::string QemuFormat() const { return "raw"; }
  // A file that holds the guest's sectors for a prober of signatures
  // (libblkid) to open and read; empty when there is none. An image or
  // block device is its own; a disk behind NBD gives a copy of the regions
  // where partition tables and superblocks live.
  virtual std::string ProbePath() { return Path(); }
};

}  // namespace torvik
