#include "install/new_mbr.h"

#include <algorithm>
#include <cassert>

namespace torvik {
namespace {

std::uint8_t SlotType(const MbrSector& mbr, int i) { return PartitionSlot(mbr, i)[kEntryType]; }

void ExchangeSlots(MbrSector& mbr, int a, int b) {
  std::ranges::swap_ranges(PartitionSlot(mbr, a), PartitionSlot(mbr, b));
}

void RearrangePartitionTable(MbrSector& mbr) {
  // An extended partition into slot 1. Slot 4 is taken without looking at
  // its type, which may bring an ordinary partition or an empty slot there.
  if (SlotType(mbr, 1) != kTypeExtended) {
    int j = 4;
    if (SlotType(mbr, 2) == kTypeExtended) {
      j = 2;
    } else if (SlotType(mbr, 3) == kTypeExtended) {
      j = 3;
    }
    ExchangeSlots(mbr, j, 1);
  }
  // Slot 1 does not stay empty while slot 3 or 4 holds something.
  if (SlotType(mbr, 1) == kTypeEmpty) ExchangeSlots(mbr, SlotType(mbr, 3) != kTypeEmpty ? 3 : 4, 1);
  // Slot 2 is the last-boot slot.
  if (SlotType(mbr, kLastBootSlotNumber) != kTypeEmpty && SlotType(mbr, 4) == kTypeEmpty) {
    ExchangeSlots(mbr, kLastBootSlotNumber, 4);
  }
  // Slot 4 was occupied: without this the first boot through the menu would
  // overwrite the partition in slot 2, and it would be in neither table.
  if (SlotType(mbr, kLastBootSlotNumber) != kTypeEmpty) {
    for (int j : {3, 4, 1}) {
      if (SlotType(mbr, j) == kTypeEmpty) {
        ExchangeSlots(mbr, kLastBootSlotNumber, j);
        break;
      }
    }
  }
}

}  // namespace

void BuildNewMbr(const MbrSector& loaderImage, const MbrSector& current,
                 std::span<const int> chosenSlots, MbrSector& newMbr) {
  assert(chosenSlots.size() <= static_cast<std::size_t>(kPartitionSlotCount));
  newMbr = loaderImage;
  std::copy(current.begin() + kPartitionTableOffset, current.begin() + kSignatureOffset,
            newMbr.begin() + kPartitionTableOffset);
  int entry = 0;
  for (int i : chosenSlots) {
    auto slot = PartitionSlot(newMbr, i);
    std::ranges::copy(slot, BootEntrySlot(newMbr, entry).begin());
    std::ranges::fill(slot, 0);
    ++entry;
  }
  RearrangePartitionTable(newMbr);
}

}  // namespace torvik
