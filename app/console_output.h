#pragma once
// Text for standard output and standard error, through stdio: the iostreams
// would build the whole C++ locale machinery at every start of the tool,
// which costs its start-up time and memory for a few lines of text.

#include <cstdio>
#include <string_view>

namespace torvik {

// False when the text could not be written out whole (a closed pipe, a
// full disk).
inline bool PrintOut(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

// One line "torvik: TEXT" on standard error.
inline void PrintError(std::string_view text) {
  std::fputs("torvik: ", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace torvik
