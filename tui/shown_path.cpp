/*
 * Shortens texts to a column budget, either by cutting out the middle of a path or by dropping the
 * beginning of a text.
 */
#include "tui/shown_path.h"

#include <algorithm>

#include "tui/file_list.h"

namespace tui {

std::string ShownPath(const std::string& utf8Path, std::size_t maxColumns) {
  const std::string shown = ShownName(utf8Path);
  if (shown.size() <= maxColumns) return shown;
  constexpr std::size_t kMinimumStart = 16;
  constexpr std::string_view kGap = "...";
  const auto slash = shown.find_last_of('/');
  const std::string last = slash == std::string::npos ? shown : shown.substr(slash);
  // With 120 columns and a last part of 20, 97 columns remain for the start.
  const std::size_t room =
      maxColumns > last.size() + kGap.size() ? maxColumns - last.size() - kGap.size() : 0;
  const std::size_t start = std::max(room, kMinimumStart);
  // The gap must make the text shorter; otherwise the whole path is returned.
  if (start + kGap.size() + last.size() >= shown.size()) return shown;
  return shown.substr(0, start) + std::string(kGap) + last;
}

std::string FittedFromTheEnd(const std::string& text, std::size_t room) {
  if (text.size() <= room || room <= 3) return text;
  return "..." + text.substr(text.size() - (room - 3));
}

}  // namespace tui
