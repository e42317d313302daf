/*
 * Reads a typed type byte by handing the text before the letter to the shared number parser, and
 * formats a byte in the same form for the prompt.
 */
#include "disk/partition_id.h"

#include "disk/field_number.h"
#include "disk/partition_types.h"

namespace torvik {

PartitionId ParsePartitionId(std::string_view text) {
  const std::size_t letter = text.find_first_of("hH");
  if (letter == std::string_view::npos) return {PartitionIdStatus::NoLetter, 0};
  const FieldNumber number = ParseFieldNumber("$" + std::string(text.substr(0, letter)));
  if (!number.legal) return {PartitionIdStatus::Illegal, 0};
  // Tested before the cast, which would cut 105h (261) down to 05h.
  if (number.value > 0xFF) return {PartitionIdStatus::Range, 0};
  return {PartitionIdStatus::Ok, static_cast<std::uint8_t>(number.value)};
}

std::string PartitionIdPrefill(std::uint8_t otherType) { return HexByte(otherType) + "h"; }

}  // namespace torvik
