#pragma once
// Earlier texts of input lines, kept per history id for the whole run of
// the program. The newest text comes first; a text entered again moves to
// the front instead of being kept twice.

#include <cstdint>
#include <string>
#include <vector>

namespace tui {

inline constexpr std::size_t kHistoryDepth = 20;

void HistoryAdd(std::uint16_t id, const std::string& text);
std::vector<std::string> HistoryEntries(std::uint16_t id);
// For tests: forget every history.
void HistoryClearAll();

}  // namespace tui
