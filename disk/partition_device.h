// Tells a partition of a disk from a whole disk. The tool writes the master
// boot record, which only the whole disk has: the first sector of a
// partition is a file system's boot sector.
#pragma once

#include <filesystem>
#include <string>

namespace torvik {

struct PartitionCheck {
  bool partition = false;
  // The name of the disk the partition belongs to ("sda" for sda1), when
  // the kernel tells it; empty otherwise.
  std::string wholeDisk;
};

// Asks the kernel's sysfs: block device MAJ:MIN is a partition when
// <sysDevBlock>/MAJ:MIN/partition exists, and that entry lies in the
// folder of its disk. A device sysfs does not know counts as a whole disk.
PartitionCheck CheckPartition(unsigned major, unsigned minor,
                              const std::filesystem::path& sysDevBlock = "/sys/dev/block");

}  // namespace torvik
