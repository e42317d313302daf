#pragma once
// A path as a message shows it: its characters as the screen's code page
// has them, and a path too long for a message box shortened in the middle,
// so that its start, its last part and the words after it stay in view.

#include <cstddef>
#include <string>

namespace tui {

// Two rows of the widest message box.
inline constexpr std::size_t kShownPathColumns = 120;

// ShownName of `utf8Path`; when that is longer than `maxColumns`, its middle
// becomes "...", keeping at least the first 16 characters and the whole last
// part (the file name after the last '/'), however long that is.
std::string ShownPath(const std::string& utf8Path, std::size_t maxColumns = kShownPathColumns);

// `text` when it fits in `room` columns; else "..." and as much of its end as
// fits, where texts that begin alike (full paths of files) differ.
std::string FittedFromTheEnd(const std::string& text, std::size_t room);

}  // namespace tui
