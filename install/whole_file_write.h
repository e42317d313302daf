#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file
// beside it, which is flushed to stable storage and renamed over the name,
// and the folder is flushed after it. An existing file is replaced in one
// step, never left half written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace torvik {

// Empty on success, else "Cannot write PATH: STEP: REASON". `mode` is the
// new file's permission bits; without it a replaced file keeps its mode and
// a new one gets 0666 less the umask.
std::string WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                           std::optional<unsigned> mode = {});

}  // namespace torvik
