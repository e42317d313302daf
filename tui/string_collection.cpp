/*
 * Stores strings in a vector under a separate item limit, which Insert raises by delta_ when
 * reached: limit 2 and delta 3 give 5 at the third item.
 */
#include "tui/string_collection.h"

namespace tui {

bool StringCollection::Insert(std::string item) {
  if (items_.size() >= limit_) {
    if (delta_ == 0) return false;
    limit_ += delta_;
  }
  items_.push_back(std::move(item));
  return true;
}

const std::string& StringCollection::At(std::size_t index) const {
  // Static, so that the returned reference outlives the call.
  static const std::string kNone;
  return index < items_.size() ? items_[index] : kNone;
}

bool StringCollection::Replace(std::size_t index, std::string item) {
  if (index >= items_.size()) return false;
  items_[index] = std::move(item);
  return true;
}

bool StringCollection::AtRemove(std::size_t index) {
  if (index >= items_.size()) return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

}  // namespace tui
