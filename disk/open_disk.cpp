#include "disk/open_disk.h"

#include "disk/image_device.h"
#include "disk/nbd_device.h"

namespace torvik {

namespace {

DiskOpening FromNbd(NbdOpening opened) {
  return {std::move(opened.device), std::move(opened.error)};
}

}  // namespace

DiskOpening OpenDisk(const std::string& disk, std::optional<DiskGeometry> geometryOverride,
                     DiskAccess access) {
  const bool readOnly = access == DiskAccess::ReadOnly;
  if (IsNbdUri(disk)) return FromNbd(NbdDevice::Connect(disk, readOnly, geometryOverride));
  // A raw image or block device opens directly, as cheaply as ever; only a
  // file whose first or last sector shows a container goes to QEMU.
  OpenResult opened = readOnly ? ImageDevice::OpenForReading(disk, geometryOverride)
                               : ImageDevice::Open(disk, geometryOverride);
  if (opened.container) {
    return FromNbd(NbdDevice::ServeImage(disk, *opened.container,
                                         readOnly || opened.containerReadOnly, geometryOverride));
  }
  return {std::move(opened.device), std::move(opened.error)};
}

}  // namespace torvik
