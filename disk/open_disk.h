// The one way every mode of the tool opens the disk it is given: a raw image
// file or a block device directly; an image in an emulator's container
// format through a private qemu-nbd; an nbd:// or nbd+unix:// URI through
// the server it names.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "disk/bios_disk.h"
#include "disk/disk_device.h"

namespace torvik {

enum class DiskAccess {
  ReadWrite,  // read-only only where permissions, locks or the medium say so
  ReadOnly,   // the listing and preview modes: nothing may reach the disk
};

struct DiskOpening {
  std::unique_ptr<DiskDevice> device;  // empty on failure
  std::string error;                   // one line naming the disk and the reason
};

DiskOpening OpenDisk(const std::string& disk, std::optional<DiskGeometry> geometryOverride,
                     DiskAccess access);

}  // namespace torvik
