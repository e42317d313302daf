// The number syntax of the edit dialog's position fields and of its
// partition id prompt: leading blanks, an optional sign, then decimal digits
// or "$" and hexadecimal digits, and nothing after them.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvik {

struct FieldNumber {
  // False for an empty text, a sign or "$" without digits, and any other
  // character (a trailing blank included).
  bool legal = false;
  // The signed value when legal. A number too large for 64 bits reads as
  // the largest value of its sign, so that every range test refuses it
  // instead of seeing a wrapped one.
  std::int64_t value = 0;
};

// Reads a whole field text by the number syntax. Pure; any byte string is
// accepted as input.
FieldNumber ParseFieldNumber(std::string_view text);

}  // namespace torvik
