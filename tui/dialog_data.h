#pragma once
// The record a dialog exchanges with its data-carrying controls, one field
// per control in insertion order: input lines carry text, radio buttons
// and check boxes a 16-bit value.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tui {

using DataField = std::variant<std::string, std::uint16_t>;
using DialogData = std::vector<DataField>;

}  // namespace tui
