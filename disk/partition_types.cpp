#include "disk/partition_types.h"

namespace torvik {

namespace {

struct NamedType {
  std::uint8_t type;
  std::string_view name;
};

// Kept apart from the choice list on purpose: the two differ in wording
// (" BIGDOS" / "Big DOS", " ?????" / "???").
constexpr std::array<NamedType, 17> displayNames{{
    {0x00, " unused"},
    {0x01, " FAT 12"},
    {0x02, " XENIX"},
    {0x04, " FAT 16"},
    {0x05, " EXTENDED"},
    {0x06, " BIGDOS"},
    {0x07, " HPFS/NTFS"},
    {0x08, " Split"},
    {0x0A, " OS/2 BOOT-MANAGER"},
    {0x16, " ?????"},
    {0x63, " UNIXWARE"},
    {0x64, " NETWARE286"},
    {0x65, " NETWARE386"},
    {0x75, " PCIX"},
    {0x82, " SOLARIS"},
    {0xDB, " CP/M"},
    {0xFF, " DUMMY"},
}};

// Position i of the choice list has type choiceTypes[i]; the last position
// carries the marker that asks the dialog for a typed byte.
constexpr std::array<std::uint8_t, kPartitionTypeChoices> choiceTypes{
    0x01, 0x02, 0x04, 0x06, 0x07, 0x08, 0x16, 0x63, 0x64, 0x65, 0x75, 0x82, 0xDB, kOtherTypeMarker};

constexpr std::array<std::string_view, kPartitionTypeChoices> choiceTexts{
    "01 - FAT 12", "02 - XENIX",   "04 - FAT 16",   "06 - Big DOS",    "07 - HPFS/NTFS",
    "08 - Split",  "16 - ???",     "63 - Unixware", "64 - Netware286", "65 - Netware386",
    "75 - PCIX",   "82 - Solaris", "DB - CP/M",     "FF - other"};

}  // namespace

std::string_view PartitionTypeName(std::uint8_t type) {
  for (const NamedType& entry : displayNames) {
    if (entry.type == type) return entry.name;
  }
  return " UNKNOWN";
}

const std::array<std::string_view, kPartitionTypeChoices>& PartitionTypeList() {
  return choiceTexts;
}

std::string OtherTypeItemText(std::uint8_t type) {
  const std::uint8_t shown = TypeToIndex(type) == kOtherTypeIndex ? type : kOtherTypeMarker;
  return HexByte(shown) + " - other";
}

std::uint8_t TypeToIndex(std::uint8_t type) {
  for (std::uint8_t index = 0; index < kOtherTypeIndex; ++index) {
    if (choiceTypes[index] == type) return index;
  }
  return kOtherTypeIndex;
}

std::uint8_t IndexToType(std::uint8_t index) {
  return index < kOtherTypeIndex ? choiceTypes[index] : kOtherTypeMarker;
}

std::string HexByte(std::uint8_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 0x0F]};
}

}  // namespace torvik
