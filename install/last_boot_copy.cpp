#include "install/last_boot_copy.h"

#include <algorithm>

namespace torvik {

std::optional<int> LastBootEntry(const MbrSector& mbr, int entries) {
  const auto slot = PartitionSlot(mbr, kLastBootSlotNumber);
  if (slot[kEntryType] == kTypeEmpty) return std::nullopt;
  // The boot flag is the only byte that the menu changes in its copy.
  const auto rest = slot.subspan<kEntryBootFlag + 1>();
  for (int entry = 1; entry <= std::min(entries, kBootEntryCount); ++entry) {
    if (std::ranges::equal(rest, BootEntrySlot(mbr, entry - 1).subspan<kEntryBootFlag + 1>())) {
      return entry;
    }
  }
  return std::nullopt;
}

bool IsLastBootCopy(const MbrSector& mbr, int entries) {
  return LastBootEntry(mbr, entries).has_value();
}

}  // namespace torvik
