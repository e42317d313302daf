#include "disk/open_disk.h"

#include "disk/image_device.h"

namespace torvik {

namespace {

// Until the tool serves container formats itself, the user converts them.
std::string ConversionAdvice(const std::string& disk, const ContainerFormat& format) {
  return "; convert it to one first: qemu-img convert -f " + std::string(format.qemuName) +
         " -O raw " + disk + " " + disk + ".raw";
}

}  // namespace

DiskOpening OpenDisk(const std::string& disk, std::optional<DiskGeometry> geometryOverride,
                     DiskAccess access) {
  OpenResult opened = access == DiskAccess::ReadOnly
                          ? ImageDevice::OpenForReading(disk, geometryOverride)
                          : ImageDevice::Open(disk, geometryOverride);
  if (opened.container) return {nullptr, opened.error + ConversionAdvice(disk, *opened.container)};
  return {std::move(opened.device), std::move(opened.error)};
}

}  // namespace torvik
