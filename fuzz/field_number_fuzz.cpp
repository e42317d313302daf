// The number syntax of the edit dialog. Whatever the text, the parse keeps
// its promises: a legal number re-reads the same value from its decimal and
// its hexadecimal text, blanks in front change nothing, a blank after makes
// the text illegal, the case of hexadecimal digits does not matter, and the
// sign of the value is the sign written.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "disk/field_number.h"
#include "fuzz/fuzz_check.h"

namespace {

using torvik::FieldNumber;
using torvik::ParseFieldNumber;
using torvik::fuzz::Require;

bool SameParse(const FieldNumber& a, const FieldNumber& b) {
  return a.legal == b.legal && (!a.legal || a.value == b.value);
}

std::string HexText(std::int64_t value) {
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  std::uint64_t rest = magnitude;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[rest % 16]);
    rest /= 16;
  } while (rest != 0);
  return (value < 0 ? "-$" : "$") + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FieldNumber number = ParseFieldNumber(text);

  Require(!number.legal || number.value != std::numeric_limits<std::int64_t>::min(),
          "a value saturates at the largest magnitude of its sign, never beyond");
  Require(text.find_first_not_of(" +-$0123456789abcdefABCDEF") == std::string_view::npos ||
              !number.legal,
          "a text with any other character is illegal");
  Require(SameParse(ParseFieldNumber(" " + std::string(text)), number),
          "a blank in front changes nothing");
  Require(!ParseFieldNumber(std::string(text) + " ").legal, "a blank after makes it illegal");

  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Require(SameParse(ParseFieldNumber(upper), number), "hexadecimal digits read in either case");

  if (!number.legal) return 0;
  const std::size_t first = text.find_first_not_of(' ');
  Require(first != std::string_view::npos, "a legal text is not all blanks");
  if (text[first] == '-')
    Require(number.value <= 0, "a minus gives no positive value");
  else
    Require(number.value >= 0, "without a minus the value is not negative");

  const FieldNumber decimal = ParseFieldNumber(std::to_string(number.value));
  Require(decimal.legal && decimal.value == number.value, "the decimal text re-reads the value");
  const FieldNumber hex = ParseFieldNumber(HexText(number.value));
  Require(hex.legal && hex.value == number.value, "the hexadecimal text re-reads the value");
  return 0;
}
