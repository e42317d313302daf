// The partition id typed into the edit dialog's prompt: hexadecimal digits
// ended by the letter h ("05h").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

enum class PartitionIdStatus {
  Ok,
  NoLetter,  // no h or H: the prompt comes again without a message
  Illegal,   // the digits before the letter are not hexadecimal
  Range,     // a number above 255
};

struct PartitionId {
  PartitionIdStatus status = PartitionIdStatus::NoLetter;
  std::uint8_t type = 0;  // valid when status is Ok
};

// The first h or H (whichever comes first) ends the digits; what follows it
// is not looked at. The digits, with "$" put in front, are read by the
// number syntax, so blanks and signs are illegal there.
PartitionId ParsePartitionId(std::string_view text);

// What the prompt shows first: the two hex digits of `otherType` and "h".
std::string PartitionIdPrefill(std::uint8_t otherType);

}  // namespace torvik
