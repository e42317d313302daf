// Disk images of other kinds, made at test time by the tools of the field
// (sfdisk, mkfs.*, cryptsetup) in a folder of the test's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace torvik::testing {

struct ToolMadeImage {
  std::string path;     // empty when the image could not be made
  std::string missing;  // then why: the tool that is not installed, or failed
};

// A sparse image of `mebibytes` MiB at `folder`/`name`, then `command` run
// by the shell with $IMG naming it. `tool` must be on the PATH.
inline ToolMadeImage MakeToolImage(const std::filesystem::path& folder, const std::string& name,
                                   int mebibytes, const std::string& tool,
                                   const std::string& command) {
  ToolMadeImage made;
  const std::string lookFor = "command -v " + tool + " >/dev/null 2>&1";
  if (std::system(lookFor.c_str()) != 0) {
    made.missing = tool + " is not installed";
    return made;
  }
  const std::string path = (folder / name).string();
  const std::string run = "IMG='" + path + "'; truncate -s " + std::to_string(mebibytes) +
                          "M \"$IMG\" && (" + command + ") >/dev/null 2>&1";
  if (std::system(run.c_str()) != 0) {
    made.missing = tool + " failed: " + command;
    return made;
  }
  made.path = path;
  return made;
}

}  // namespace torvik::testing
