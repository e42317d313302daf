// The two vocabularies of the partition type byte: the display names of the
// list texts and the fourteen choices of the edit dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

inline constexpr std::size_t kPartitionTypeChoices = 14;
// The last choice stands for any byte without a position of its own.
inline constexpr std::uint8_t kOtherTypeIndex = 13;
inline constexpr std::uint8_t kOtherTypeMarker = 0xFF;

// Begins with a blank, because list texts append it right after " KB";
// " UNKNOWN" for a byte without a name.
std::string_view PartitionTypeName(std::uint8_t type);

// The item texts in choice order; position 13 holds "FF - other", the text it
// has for an entry whose type has a position of its own.
const std::array<std::string_view, kPartitionTypeChoices>& PartitionTypeList();

// Text of position 13 for an edit dialog over an entry of type `type`:
// "05 - other" for a type reached only through it, "FF - other" otherwise.
std::string OtherTypeItemText(std::uint8_t type);

// Position 0..12 of the type in the choice list, 13 for every other byte.
std::uint8_t TypeToIndex(std::uint8_t type);
// Type byte of a position; 13 (and anything beyond) yields 0xFF.
std::uint8_t IndexToType(std::uint8_t index);

// Two upper-case hex digits, leading zero kept: 0x0A gives "0A".
std::string HexByte(std::uint8_t value);

}  // namespace torvik
