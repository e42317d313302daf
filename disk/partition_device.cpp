/*
 * Tells from sysfs whether a block device is a partition and, if so, which disk holds it.
 */
#include "disk/partition_device.h"

#include <system_error>

namespace torvik {

PartitionCheck CheckPartition(unsigned major, unsigned minor,
                              const std::filesystem::path& sysDevBlock) {
  PartitionCheck check;
  const std::filesystem::path entry =
      sysDevBlock / (std::to_string(major) + ":" + std::to_string(minor));
  std::error_code error;
  check.partition = std::filesystem::exists(entry / "partition", error);
  if (!check.partition) return check;
  // MAJ:MIN links to .../block/<disk>/<partition>.
  const std::filesystem::path device = std::filesystem::canonical(entry, error);
  // For .../block/sda/sda1 the parent directory gives "sda". If the link cannot be resolved,
  // partition stays true and wholeDisk is left unset.
  if (!error) check.wholeDisk = device.parent_path().filename().string();
  return check;
}

}  // namespace torvik
