#include "tui/history_store.h"

#include <algorithm>
#include <map>

namespace tui {

namespace {
std::map<std::uint16_t, std::vector<std::string>>& Store() {
  static std::map<std::uint16_t, std::vector<std::string>> store;
  return store;
}
}  // namespace

void HistoryAdd(std::uint16_t id, const std::string& text) {
  if (text.empty()) return;
  std::vector<std::string>& entries = Store()[id];
  entries.erase(std::remove(entries.begin(), entries.end(), text), entries.end());
  entries.insert(entries.begin(), text);
  if (entries.size() > kHistoryDepth) entries.resize(kHistoryDepth);
}

std::vector<std::string> HistoryEntries(std::uint16_t id) {
  auto it = Store().find(id);
  return it == Store().end() ? std::vector<std::string>{} : it->second;
}

void HistoryClearAll() { Store().clear(); }

}  // namespace tui
