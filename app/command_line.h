#pragma once
// The command line: torvik [--ascii] [--geometry C/H/S] DISK

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/bios_disk.h"

namespace torvik {

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  // What Run does with the disk: the full screen, or one of the modes
  // --list, --json (a listing on standard output) and --preview (the boot
  // menu under QEMU).
  enum class Mode { Screen, List, Json, Preview };
  Action action = Action::Error;
  Mode mode = Mode::Screen;
  std::string disk;
  std::optional<DiskGeometry> geometry;  // --geometry overrides what the disk suggests
  bool ascii = false;                    // --ascii: plain ASCII drawing whatever the terminal says
  std::string error;                     // one line, for Action::Error
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Reads a --geometry value; on failure `error` says why ("malformed geometry
// ..." or each value out of its range).
std::optional<DiskGeometry> ReadGeometryOption(std::string_view text, std::string& error);

// The usage text, ending in a newline.
std::string UsageText();
std::string VersionText();

}  // namespace torvik
