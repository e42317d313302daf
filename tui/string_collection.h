#pragma once
// An ordered collection of strings that owns them. It starts with room for
// `limit` items and grows by `delta` when full; with delta 0 it refuses
// items beyond its limit.

#include <cstddef>
#include <string>
#include <vector>

namespace tui {

class StringCollection {
 public:
  StringCollection(std::size_t limit, std::size_t delta) : limit_(limit), delta_(delta) {}

  // Appends; false (and nothing stored) when the collection is full and may
  // not grow.
  bool Insert(std::string item);
  // The item at index; an index past the end gives an empty string.
  const std::string& At(std::size_t index) const;
  // Replaces the item at index; false past the end.
  bool Replace(std::size_t index, std::string item);
  // Removes the item at index, closing the gap; false past the end.
  bool AtRemove(std::size_t index);
  std::size_t Count() const { return items_.size(); }
  std::size_t Limit() const { return limit_; }
  // Removes and releases every item.
  void FreeAll() { items_.clear(); }

 private:
  std::vector<std::string> items_;
  std::size_t limit_;
  std::size_t delta_;
};

}  // namespace tui
