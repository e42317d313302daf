#pragma once
// The length of a UTF-8 sequence from its first byte. A stray continuation
// byte, or a byte that begins no sequence, counts as one, so that a bad
// byte never swallows good ones after it.

#include <cstddef>

namespace tui {

constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80 || (lead & 0xC0) == 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // 0xF8..0xFF begin no sequence
}

}  // namespace tui
