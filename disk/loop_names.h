// One disk under two names: a loop device and the image file behind it.
// Both lead to the same sectors, so whoever writes the disk by one name
// must also hold the other.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torvik {

// The other names of the file `status` describes, as sysfs tells them: for
// a loop device, the file behind it; for a regular file, every loop device
// it is attached to. Empty when there are none or sysfs cannot be read.
std::vector<std::string> OtherNamesOfDisk(
    const struct stat& status, const std::filesystem::path& sysBlock = "/sys/block",
    const std::filesystem::path& sysDevBlock = "/sys/dev/block");

}  // namespace torvik
