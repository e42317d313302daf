#include "disk/loop_backing.h"

#include <fstream>

namespace torvik {

std::string LoopBackingFile(unsigned major, unsigned minor, const std::filesystem::path& sysDevBlock) {
  std::ifstream in(sysDevBlock / (std::to_string(major) + ":" + std::to_string(minor)) / "loop" /
                   "backing_file");
  std::string name;
  // One line; a name with a newline of its own is cut there, and then
  // names nothing that stat finds, which the callers treat as no file.
  if (!in || !std::getline(in, name)) return {};
  return name;
}

}  // namespace torvik
