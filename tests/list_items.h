#pragma once
// The texts a list box shows, for comparing lists in application tests.

#include <string>
#include <vector>

#include "tui/list_box.h"

namespace torvik::testing {

// Empty for no list and for a list without a collection.
inline std::vector<std::string> Items(const tui::ListBox* list) {
  std::vector<std::string> items;
  if (list == nullptr || list->List() == nullptr) return items;
  for (std::size_t i = 0; i < list->List()->Count(); ++i) items.push_back(list->List()->At(i));
  return items;
}

}  // namespace torvik::testing
