#include "boot/demo_install.h"

#include <algorithm>

#include "boot/boot_images.h"
#include "disk/partition_types.h"
#include "install/track_layout.h"

namespace torvik {
namespace {

bool IsBootable(std::uint8_t type) {
  return type != kTypeEmpty && type != kTypeExtended && type != kTypeDummy;
}

void SwapSlots(MbrSector& mbr, int a, int b) {
  auto first = PartitionSlot(mbr, a);
  auto second = PartitionSlot(mbr, b);
  std::swap_ranges(first.begin(), first.end(), second.begin());
}

std::uint8_t SlotType(const MbrSector& mbr, int i) { return PartitionSlot(mbr, i)[kEntryType]; }

// The three exchanges of an installation, in this order: an extended
// partition into slot 1, slot 1 filled from 3 or 4 when it would stay empty,
// and slot 2 vacated into an empty slot 4.
void RearrangeTable(MbrSector& mbr) {
  if (SlotType(mbr, 1) != kTypeExtended) {
    int j = 4;
    if (SlotType(mbr, 2) == kTypeExtended) {
      j = 2;
    } else if (SlotType(mbr, 3) == kTypeExtended) {
      j = 3;
    }
    SwapSlots(mbr, j, 1);
  }
  if (SlotType(mbr, 1) == kTypeEmpty) SwapSlots(mbr, SlotType(mbr, 3) != kTypeEmpty ? 3 : 4, 1);
  if (SlotType(mbr, 2) != kTypeEmpty && SlotType(mbr, 4) == kTypeEmpty) SwapSlots(mbr, 2, 4);
}

}  // namespace

InstalledTrack ComposeInstalledTrack(std::span<const std::uint8_t, 512> sector1) {
  InstalledTrack track{MbrLoader, BootMenuProgram, 0};
  MbrSector& mbr = track.mbr;
  std::copy(sector1.begin() + kPartitionTableOffset, sector1.begin() + kSignatureOffset,
            mbr.begin() + kPartitionTableOffset);
  for (int i = 1; i <= kPartitionSlotCount; ++i) {
    auto slot = PartitionSlot(mbr, i);
    if (!IsBootable(slot[kEntryType])) continue;
    std::copy(slot.begin(), slot.end(), BootEntrySlot(mbr, track.entries).begin());
    std::fill(slot.begin(), slot.end(), 0);
    ++track.entries;
  }
  RearrangeTable(mbr);

  // Entry lines from line 1 on, then the image's bottom frame and the end.
  std::array<std::uint8_t, kMenuLineSize> bottom{};
  std::copy_n(MenuLine(track.program, 1).begin(), kMenuLineSize, bottom.begin());
  for (int k = 0; k < track.entries; ++k) {
    auto line = MenuLine(track.program, k + 1);
    std::fill(line.begin(), line.end(), ' ');
    line[kLineFrameLeft] = kFrameVertical;
    line[kLineFrameRight] = kFrameVertical;
    line[kLineTerminator] = 0;
    const auto name = PartitionTypeName(BootEntrySlot(mbr, k)[kEntryType]);
    std::copy_n(name.begin(), std::min(name.size(), kLineNameSize), line.begin() + kLineNameOffset);
  }
  std::copy(bottom.begin(), bottom.end(), MenuLine(track.program, track.entries + 1).begin());
  if (track.entries + 2 < kMenuLineCount) MenuLine(track.program, track.entries + 2)[0] = 0;
  MenuLine(track.program, kMenuClosingLine)[0] = 0;
  return track;
}

}  // namespace torvik
