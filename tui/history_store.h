#pragma once
// Earlier texts of input lines, kept per history id for the whole run of
// the program. The newest text comes first; a text entered again moves to
// the front instead of being kept twice.
//
// Each text may stand for a value of its own: a file dialog shows a path as
// the screen can show it and keeps the path's exact bytes beside it.

#include <cstdint>
#include <string>
#include <vector>

namespace tui {

inline constexpr std::size_t kHistoryDepth = 20;

struct HistoryItem {
  std::string text;   // as the input line shows it (CP437)
  std::string value;  // what the text stands for; the text itself unless told
  bool operator==(const HistoryItem&) const = default;
};

void HistoryAdd(std::uint16_t id, const std::string& text);
void HistoryAdd(std::uint16_t id, const HistoryItem& item);
std::vector<std::string> HistoryEntries(std::uint16_t id);
std::vector<HistoryItem> HistoryItems(std::uint16_t id);
// For tests: forget every history.
void HistoryClearAll();

}  // namespace tui
