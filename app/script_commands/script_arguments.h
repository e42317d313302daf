#pragma once
// The command line of the commands that change a disk without the screen:
//   torvik VERB DISK [OPERANDS] [OPTIONS]
// VERB is install, remove, edit, add, dummy, deinstall, apply, restore or
// backups; options may stand anywhere after the verb.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/bios_disk.h"

namespace torvik {

enum class ScriptVerb { Install, Remove, Edit, Add, Dummy, Deinstall, Apply, Restore, Backups };

// The fields the edit dialog has, each only when given.
struct EntryEditOptions {
  std::optional<std::string> Name;   // UTF-8 as given
  std::optional<std::string> Type;   // hex digits, "83", "83h" or "0x83"
  std::optional<std::string> First;  // C/H/S in the dialog's number syntax
  std::optional<std::string> Last;
  bool Any() const { return Name || Type || First || Last; }
};

struct ScriptArguments {
  ScriptVerb Verb = ScriptVerb::Install;
  std::string Disk;
  std::optional<DiskGeometry> Geometry;
  std::vector<int> Slots;  // install: partition slots in menu order
  std::string SaveOld;     // install --save-old FILE
  int Entry = 0;           // remove, edit: the boot entry
  EntryEditOptions Edit;   // edit, add
  std::string From;        // deinstall --from FILE
  std::string File;        // apply: the document; restore: the backup
  bool Yes = false;        // go on past the warnings
  bool NoAct = false;      // all but the write
  bool Json = false;       // with --no-act: the listing of the result
  bool NoBackup = false;
  bool Force = false;  // restore onto a disk that does not look the same
};

struct ScriptParse {
  std::optional<ScriptArguments> Arguments;
  std::string Error;  // one line, when Arguments is empty
};

// Whether the first argument names one of the commands.
bool IsScriptVerb(std::string_view word);

// `args` begins with the verb.
ScriptParse ParseScriptArguments(const std::vector<std::string>& args);

}  // namespace torvik
