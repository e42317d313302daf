#pragma once
// The commands that stand for the main window's changes: install, remove,
// edit, add, dummy and deinstall.
#include "app/script_commands/script_arguments.h"
#include "app/script_commands/script_commands.h"

namespace torvik {

int RunInstall(const ScriptArguments& arguments, ScriptContext& context);
int RunRemove(const ScriptArguments& arguments, ScriptContext& context);
int RunEdit(const ScriptArguments& arguments, ScriptContext& context);
int RunAdd(const ScriptArguments& arguments, ScriptContext& context);
int RunDummy(const ScriptArguments& arguments, ScriptContext& context);
int RunDeinstall(const ScriptArguments& arguments, ScriptContext& context);

}  // namespace torvik
