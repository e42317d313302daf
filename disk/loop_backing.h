// The file behind a loop device: the image that the device's sectors are
// the bytes of.
#pragma once

#include <filesystem>
#include <string>

namespace torvik {

// Asks the kernel's sysfs: <sysDevBlock>/MAJ:MIN/loop/backing_file names
// the file behind loop device MAJ:MIN. Empty for a block device that is no
// loop device, or a loop device with nothing attached.
std::string LoopBackingFile(unsigned major, unsigned minor,
                            const std::filesystem::path& sysDevBlock = "/sys/dev/block");

}  // namespace torvik
