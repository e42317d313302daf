#pragma once
// The prompt for a partition id that no named choice has: it comes again
// until the user gives a valid one.

#include <cstdint>
#include <optional>

#include "tui/application.h"

namespace torvik {

// Shows "Enter partition id" pre-filled with `otherType` and "h" (afresh
// each time) until OK closes it over a valid id, which it gives. Cancel,
// Esc and a text without h bring it back silently; bad digits and values
// above 255 show their error box first. Nothing only when the input has
// ended: no answer can come any more.
std::optional<std::uint8_t> AskPartitionId(tui::Application& app, std::uint8_t otherType);

}  // namespace torvik
