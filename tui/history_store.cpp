/*
 * Keeps a bounded list per id, newest first, in one map created on first use. Adding drops an item
 * with the same text before inserting at the front, and readers get copies, so later additions do
 * not disturb them.
 */
#include "tui/history_store.h"

#include <algorithm>
#include <map>

namespace tui {

namespace {
std::map<std::uint16_t, std::vector<HistoryItem>>& Store() {
  static std::map<std::uint16_t, std::vector<HistoryItem>> store;
  return store;
}
}  // namespace

void HistoryAdd(std::uint16_t id, const std::string& text) {
  HistoryAdd(id, HistoryItem{text, text});
}

void HistoryAdd(std::uint16_t id, const HistoryItem& item) {
  if (item.text.empty()) return;
  std::vector<HistoryItem>& items = Store()[id];
  // Two values shown alike would be one line twice in the list: the newer
  // stands for both.
  std::erase_if(items, [&](const HistoryItem& old) { return old.text == item.text; });
  items.insert(items.begin(), item);
  // A 21st distinct text pushes out the oldest, at the back.
  if (items.size() > kHistoryDepth) items.resize(kHistoryDepth);
}

std::vector<HistoryItem> HistoryItems(std::uint16_t id) {
  // Uses find because operator[] would create an empty list for an unknown id.
  auto it = Store().find(id);
  return it == Store().end() ? std::vector<HistoryItem>{} : it->second;
}

std::vector<std::string> HistoryEntries(std::uint16_t id) {
  std::vector<std::string> texts;
  for (const HistoryItem& item : HistoryItems(id)) texts.push_back(item.text);
  return texts;
}

void HistoryClearAll() { Store().clear(); }

}  // namespace tui
