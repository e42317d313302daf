// How the boot menu reads an entry's boot sector, by the tool's rule.
#include "install/boot_reach.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "disk_format/bytes.h"

namespace torvik {
namespace {

// The start fields of an entry as the partitioning tool wrote them.
struct Case {
  std::string label;
  std::uint16_t cylinder;
  std::uint8_t head, sector;
  std::uint32_t firstSector;
  DiskGeometry geometry;  // as INT 13h AH=08h reports it
  MenuRead read;
};

// The cylinder is split as the stored entry wants it: 770 = 0x302 leaves 0x02 in the cylinder byte
// and its upper two bits above the sector number. Flag, type and count are the same in every case;
// only the start varies.
std::array<std::uint8_t, kPartitionEntrySize> Entry(const Case& c) {
  std::array<std::uint8_t, kPartitionEntrySize> entry{};
  entry[kEntryBootFlag] = kActiveFlag;
  entry[kEntryStartHead] = c.head;
  entry[kEntryStartSector] = PackSectorByte(c.cylinder, c.sector);
  entry[kEntryStartCylinder] = static_cast<std::uint8_t>(c.cylinder & 0xFF);
  entry[kEntryType] = 0x83;
  Store32(entry, kEntryFirstSector, c.firstSector);
  Store32(entry, kEntrySectorCount, 2048);
  return entry;
}

TEST(MenuReadOf, StartFieldsOnlyWhereAddressableAndAgreeing) {
  // What SeaBIOS reports for a 2 GiB disk (128 heads) and for 20 GiB (255).
  constexpr DiskGeometry seaBios2GiB{.MaxCylinder = 518, .MaxHead = 127, .MaxSector = 63};
  constexpr DiskGeometry seaBios20GiB{.MaxCylinder = 1022, .MaxHead = 254, .MaxSector = 63};
  // And for a disk below 504 MiB: 16 heads.
  constexpr DiskGeometry seaBios160MiB{.MaxCylinder = 323, .MaxHead = 15, .MaxSector = 63};
  constexpr DiskGeometry small{.MaxCylinder = 1023, .MaxHead = 15, .MaxSector = 63};
  // Head 255 is the highest a byte can hold, so the head count of 256 no longer fits in one.
  constexpr DiskGeometry heads256{.MaxCylinder = 1023, .MaxHead = 255, .MaxSector = 63};
  constexpr DiskGeometry shortTracks{.MaxCylinder = 100, .MaxHead = 15, .MaxSector = 32};
  // Stands for a BIOS query without an answer. Its case expects BeyondChsReach, although 0/1/1 and
  // sector 63 would agree on a disk with 63 sectors a track.
  constexpr DiskGeometry failedQuery{};
  using enum MenuRead;
  // Cylinder 0 hides a different head count: 0/32/33 is 32 x 63 + 32 = 2048 under 128 heads as
  // under 255. Further on the layouts part: 62/63/2 is sector 1000000 with 255 heads but (62 x 128
  // + 63) x 63 + 1 = 503938 with 128. Agreement alone is not enough either: 0/0/63 matches sector
  // 62, yet a track of 32 sectors has no sector 63.
  const Case cases[] = {
      // Laid out for 255 heads: sector 2048 is 0/32/33, sector 1 000 000 is 62/63/2.
      {"255-head layout, sector 2048, BIOS with 128 heads", 0, 32, 33, 2048, seaBios2GiB,
       ByStartFields},
      {"255-head layout, sector 2048, BIOS with 16 heads: head beyond the last", 0, 32, 33, 2048,
       seaBios160MiB, FieldsUnaddressable},
      {"255-head layout, sector 1 000 000, BIOS with 128 heads", 62, 63, 2, 1'000'000, seaBios2GiB,
       FieldsElsewhere},
      {"255-head layout, sector 1 000 000, BIOS with 255 heads", 62, 63, 2, 1'000'000, seaBios20GiB,
       ByStartFields},
      {"sector beyond the track", 0, 0, 63, 62, shortTracks, FieldsUnaddressable},
      {"cylinder beyond the BIOS's last", 101, 0, 1, 101u * 16 * 32, shortTracks, BeyondChsReach},
      {"beyond cylinder 1023: 1023/254/63", 1023, 254, 63, 30'000'000, seaBios20GiB,
       BeyondChsReach},
      {"cylinder 1023, agreeing, past the BIOS's last 1022", 1023, 0, 1, 1023u * 255 * 63,
       seaBios20GiB, BeyondChsReach},
      {"cylinder 1023, agreeing, where the BIOS has it", 1023, 0, 1, 1023u * 256 * 63, heads256,
       ByStartFields},
      {"cylinder 1022, agreeing", 1022, 254, 63, (1022u * 255 + 254) * 63 + 62, seaBios20GiB,
       ByStartFields},
      {"cylinder bits 8 and 9 count", 770, 0, 1, 770u * 16 * 63, small, ByStartFields},
      {"one sector further than the CHS", 1, 0, 1, 1009, small, FieldsElsewhere},
      {"256 heads", 1, 255, 63, (256u + 255) * 63 + 62, heads256, ByStartFields},
      // Sector 0 does not exist, though its arithmetic lands on the sector before.
      {"start sector 0", 1, 0, 0, 16 * 63 - 1, small, FieldsUnaddressable},
      {"start sector 0 at the disk's start", 0, 0, 0, 0, small, FieldsUnaddressable},
      {"no geometry to compute with", 0, 1, 1, 63, failedQuery, BeyondChsReach},
  };
  for (const auto& c : cases) {
    const auto entry = Entry(c);
    EXPECT_EQ(MenuReadOf(entry, c.geometry), c.read)
        << c.label << ": CHS " << c.cylinder << "/" << int{c.head} << "/" << int{c.sector}
        << ", linear " << c.firstSector << ", geometry heads " << c.geometry.MaxHead + 1
        << " sectors " << int{c.geometry.MaxSector};
    // The extensions are needed for BeyondChsReach alone. In the other rows with unusable fields
    // the linear start still lies within the BIOS's cylinders, so they must not count as a need.
    EXPECT_EQ(NeedsDiskExtensions(entry, c.geometry), c.read == BeyondChsReach) << c.label;
  }
}

}  // namespace
}  // namespace torvik
