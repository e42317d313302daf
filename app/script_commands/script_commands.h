#pragma once
// The commands that change a disk without the screen (torvik install, remove,
// edit, add, dummy, deinstall, apply, restore, backups). Each runs the same
// screen-free functions as the dialog it stands for, with the same checks
// and refusals; what a dialog shows as a box goes to standard error.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/track_backup.h"

namespace torvik {

// Exit codes: 0 done, 1 an error (nothing written unless said), 2 a bad
// command line, 3 stopped at a warning that --yes would have gone past.
inline constexpr int kExitDone = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWarning = 3;

// Where the text goes: standard output (false when it could not be written
// whole) and standard error, through stdio in the binary, into strings in
// the tests.
struct ScriptContext {
  std::function<bool(std::string_view)> Out;
  std::function<void(std::string_view)> Err;
  BackupSettings Backups;
};

// `args` begins with the verb (IsScriptVerb). Gives the exit code.
int RunScriptCommand(const std::vector<std::string>& args, ScriptContext& context);

// The usage lines of the commands, ending in a newline.
std::string ScriptUsageText();

}  // namespace torvik
