#pragma once
// apply: the --json document, edited, fed back.
#include "app/script_commands/script_arguments.h"
#include "app/script_commands/script_commands.h"

namespace torvik {

int RunApply(const ScriptArguments& arguments, ScriptContext& context);

}  // namespace torvik
