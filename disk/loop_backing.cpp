#include "disk/loop_backing.h"

#include "disk/first_line.h"

namespace torvik {

std::string LoopBackingFile(unsigned major, unsigned minor,
                            const std::filesystem::path& sysDevBlock) {
  // One line; a name with a newline of its own is cut there, and then
  // names nothing that stat finds, which the callers treat as no file.
  return FirstLineOf(sysDevBlock / (std::to_string(major) + ":" + std::to_string(minor)) / "loop" /
                     "backing_file")
      .value_or(std::string());
}

}  // namespace torvik
