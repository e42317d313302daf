/*
 * Reads one line with getline and returns it as an optional string; a blank line gives an empty
 * string, not nothing.
 */
#include "disk/first_line.h"

#include <cstdio>
#include <cstdlib>

namespace torvik {

std::optional<std::string> FirstLineOf(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "re");
  if (in == nullptr) return std::nullopt;
  char* text = nullptr;
  std::size_t capacity = 0;
  const ssize_t length = getline(&text, &capacity, in);
  std::optional<std::string> line;
  if (length > 0) {
    line.emplace(text, static_cast<std::size_t>(length));
    if (line->back() == '\n') line->pop_back();
  }
  // getline may have allocated the buffer even when it failed.
  std::free(text);
  std::fclose(in);
  return line;
}

}  // namespace torvik
