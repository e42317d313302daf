#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file
// beside it, which is flushed to stable storage and renamed over the name,
// and the folder is flushed after it. An existing file is replaced in one
// step, never left half written.
#include <cstdint>
#include <span>
#include <string>

namespace torvik {

struct WholeFileWrite {
  // The file holds the bytes.
  bool written = false;
  // Empty when all went well; else the step and the reason ("writing: No
  // space left on device"). When written, what went wrong after the file was
  // in place ("flushing its folder: ...").
  std::string problem;
};

// `mode` is the permission bits the file gets.
WholeFileWrite WriteWholeFile(const std::string& file, std::span<const std::uint8_t> bytes,
                              unsigned mode);

}  // namespace torvik
