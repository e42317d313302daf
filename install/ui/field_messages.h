#pragma once
// The words of the edit dialog's error boxes.

#include <string_view>

namespace torvik {

inline constexpr std::string_view kIllegalCharacterText = "Illegal character in input field";
inline constexpr std::string_view kRangeErrorText = "Range error in input field";
inline constexpr std::string_view kLastBeforeFirstText =
    "The last position lies before the first one: nothing was stored.";

}  // namespace torvik
