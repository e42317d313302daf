/*
 * Reads a text in one pass from left to right: blanks, sign, base mark, digits. "-$1F" gives -31.
 */
#include "disk/field_number.h"

#include <limits>
#include <optional>

namespace torvik {
namespace {

std::optional<int> DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9')
    digit = c - '0';
  else if (c >= 'a' && c <= 'f')
    digit = 10 + (c - 'a');
  else if (c >= 'A' && c <= 'F')
    digit = 10 + (c - 'A');
  // Letters are decoded in either base and refused here, so "1A" is illegal without a "$".
  if (digit < 0 || digit >= base) return std::nullopt;
  return digit;
}

}  // namespace

FieldNumber ParseFieldNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  if (at == text.size()) return {};

  // The magnitude saturates instead of wrapping; the sign is applied last.
  constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const std::optional<int> digit = DigitValue(text[at], base);
    if (!digit) return {};
    // Checks before multiplying, so the product cannot overflow. Once at the limit the value stays
    // there, yet the loop goes on, because a bad character further along must still make the text
    // illegal.
    if (magnitude >
        (kLimit - static_cast<std::uint64_t>(*digit)) / static_cast<std::uint64_t>(base)) {
      magnitude = kLimit;
    } else {
      magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(*digit);
    }
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return {true, negative ? -value : value};
}

}  // namespace torvik
