#pragma once
// restore (sectors 1 to 5 back from a backup) and backups (the list of a
// disk's backups).
#include "app/script_commands/script_arguments.h"
#include "app/script_commands/script_commands.h"

namespace torvik {

int RunRestore(const ScriptArguments& arguments, ScriptContext& context);
int RunBackups(const ScriptArguments& arguments, ScriptContext& context);

}  // namespace torvik
