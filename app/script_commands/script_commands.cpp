/*
 * Turns a command line that begins with a verb into one call of a command function and hands back
 * the exit code that function gives. The verb is looked at only after the whole line has parsed,
 * so a bad command line reaches no command. The context, with its output functions and backup
 * settings, goes through unchanged.
 */
#include "app/script_commands/script_commands.h"

#include "app/script_commands/apply_command.h"
#include "app/script_commands/backup_commands.h"
#include "app/script_commands/script_arguments.h"
#include "app/script_commands/track_commands.h"

namespace torvik {

// RunScriptCommand puts this text behind its error line and adds no newline of its own, so the
// last line has to end in one. The exit codes named at the end repeat the kExit constants and must
// change with them.
std::string ScriptUsageText() {
  return "Commands that change DISK without the screen (common options: --no-act,\n"
         "--json with --no-act, --yes, --no-backup, --geometry C/H/S):\n"
         "  torvik install DISK SLOT... [--save-old FILE]   the slots become boot entries\n"
         "  torvik remove DISK ENTRY                         take out a boot entry\n"
         "  torvik edit DISK ENTRY [--name TEXT] [--type HEX] [--first C/H/S] [--last C/H/S]\n"
         "  torvik add DISK [--name TEXT] [--type HEX] [--first C/H/S] [--last C/H/S]\n"
         "  torvik dummy DISK                                a DUMMY slot over the entries\n"
         "  torvik deinstall DISK --from FILE                the saved sector back\n"
         "  torvik apply DISK FILE [--force]                 a --json document, edited, fed back\n"

         "  torvik restore DISK BACKUP [--force]             sectors 1 to 5 from a backup\n"
         "  torvik backups DISK [--json]                     the backups of DISK\n"
         "  --no-act           do everything but the write; print what would change\n"
         "  --yes              go on past the warnings the screen would ask about\n"
         "  --no-backup        write without first keeping sectors 1 to 5 under\n"
         "                     $XDG_STATE_HOME/torvik (also TORVIK_NO_BACKUP=1)\n"
         "Exit codes: 0 done, 1 error (nothing written), 2 bad command line,\n"
         "3 stopped at a warning (give --yes).\n";
}

int RunScriptCommand(const std::vector<std::string>& args, ScriptContext& context) {
  const ScriptParse parse = ParseScriptArguments(args);
  if (!parse.Arguments) {
    context.Err("torvik: " + parse.Error + "\n" + ScriptUsageText());
    return kExitUsage;
  }
  // Refers into the local parse, which outlives the command; RunInstall relies on this when its
  // lambda keeps a reference to the arguments.
  const ScriptArguments& arguments = *parse.Arguments;
  // There is no default case, so a compiler that checks switches over enums can point at a verb
  // added without a command.
  switch (arguments.Verb) {
    case ScriptVerb::Install: return RunInstall(arguments, context);
    case ScriptVerb::Remove: return RunRemove(arguments, context);
    case ScriptVerb::Edit: return RunEdit(arguments, context);
    case ScriptVerb::Add: return RunAdd(arguments, context);
    case ScriptVerb::Dummy: return RunDummy(arguments, context);
    case ScriptVerb::Deinstall: return RunDeinstall(arguments, context);
    case ScriptVerb::Apply: return RunApply(arguments, context);
    case ScriptVerb::Restore: return RunRestore(arguments, context);
    case ScriptVerb::Backups: return RunBackups(arguments, context);
  }
  // Reached only when Verb holds a value outside the enum's list, since each case returns.
  return kExitUsage;
}

}  // namespace torvik
