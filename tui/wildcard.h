#pragma once
// File name patterns: '*' stands for any run of characters (none
// included), '?' for exactly one; everything else matches itself, case
// counting, as names do on Linux.

#include <string_view>

namespace tui {

bool HasWildcard(std::string_view text);
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace tui
