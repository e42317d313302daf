/*
 * Turns the words of a command line into a ScriptArguments, or into the text of the first error
 * found. ParseScriptArguments looks up the verb, sorts the remaining words into options and
 * operands, checks option combinations, and only then reads the operands, whose number and meaning
 * depend on the verb. The small tables and switches above it hold what each verb accepts, so a new
 * verb has to be entered in them as well as in the final switch if it takes operands.
 */
#include "app/script_commands/script_arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "app/command_line.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// Both the verb test and the parser search this table. The size must match the rows: a larger one
// would add an entry with an empty word, which an empty argument would then match.
constexpr std::array<std::pair<std::string_view, ScriptVerb>, 9> kVerbs{{
    {"install", ScriptVerb::Install},
    {"remove", ScriptVerb::Remove},
    {"edit", ScriptVerb::Edit},
    {"add", ScriptVerb::Add},
    {"dummy", ScriptVerb::Dummy},
    {"deinstall", ScriptVerb::Deinstall},
    {"apply", ScriptVerb::Apply},
    {"restore", ScriptVerb::Restore},
    {"backups", ScriptVerb::Backups},
}};

ScriptParse Fail(std::string why) { return {std::nullopt, std::move(why)}; }

// The whole text must be a number, so "4x" fails because parsing stops before its end, and a value
// too large for int fails through the error code. Leading zeros pass: "07" is 7.
std::optional<int> SmallNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Which options a verb takes besides --yes, --no-act, --json, --no-backup
// and --geometry.
bool Takes(ScriptVerb verb, std::string_view option) {
  using V = ScriptVerb;
  if (option == "--save-old") return verb == V::Install;
  if (option == "--from") return verb == V::Deinstall;
  if (option == "--force") return verb == V::Restore || verb == V::Apply;
  if (option == "--name" || option == "--type" || option == "--first" || option == "--last") {
    return verb == V::Edit || verb == V::Add;
  }
  // Unknown options pass here too, so that the parser can report them as unknown instead of as
  // unfit for the verb.
  return true;
}

// The operands after DISK each verb wants: how many at least and at most.
std::pair<std::size_t, std::size_t> OperandCounts(ScriptVerb verb) {
  // For install the lower bound is one slot and the upper is every slot of the table. Verbs with
  // {0, 0} take the disk alone.
  switch (verb) {
    case ScriptVerb::Install: return {1, kPartitionSlotCount};
    case ScriptVerb::Remove:
    case ScriptVerb::Edit:
    case ScriptVerb::Apply:
    case ScriptVerb::Restore: return {1, 1};
    case ScriptVerb::Add:
    case ScriptVerb::Dummy:
    case ScriptVerb::Deinstall:
    case ScriptVerb::Backups: return {0, 0};
  }
  return {0, 0};
}

const char* OperandName(ScriptVerb verb) {
  switch (verb) {
    case ScriptVerb::Install: return "SLOT";
    case ScriptVerb::Remove:
    case ScriptVerb::Edit: return "ENTRY";
    case ScriptVerb::Apply: return "FILE";
    case ScriptVerb::Restore: return "BACKUP";
    default: return "operand";
  }
}

}  // namespace

bool IsScriptVerb(std::string_view word) {
  return std::ranges::any_of(kVerbs, [&](const auto& verb) { return verb.first == word; });
}

ScriptParse ParseScriptArguments(const std::vector<std::string>& args) {
  ScriptArguments result;
  // The emptiness test inside the predicate guards args[0]; with no arguments nothing matches, and
  // the search ends in the same error as an unknown word.
  const auto verb = std::ranges::find_if(
      kVerbs, [&](const auto& v) { return !args.empty() && v.first == args[0]; });
  if (verb == kVerbs.end()) return Fail("no command given");
  result.Verb = verb->second;
  const std::string verbName(verb->first);

  std::vector<std::string> operands;
  std::vector<std::string> given;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty word count as operands. After "--" everything does, so a file name
    // may begin with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // The split is at the first equals sign: "--name=a=b" gives the value "a=b".
    if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    // The name is compared without its value, so "--name=x --name y" is refused as a repeat.
    if (std::ranges::find(given, name) != given.end()) return Fail(name + " given more than once");
    given.push_back(name);
    if (!Takes(result.Verb, name)) return Fail(name + " does not go with " + verbName);
    bool* flag = name == "--yes"         ? &result.Yes
                 : name == "--no-act"    ? &result.NoAct
                 : name == "--json"      ? &result.Json
                 : name == "--no-backup" ? &result.NoBackup
                 : name == "--force"     ? &result.Force
                                         : nullptr;
    if (flag != nullptr) {
      if (inlineValue) return Fail(name + " takes no value");
      *flag = true;
      continue;
    }
    constexpr std::array<std::string_view, 7> kValued{
        "--geometry", "--save-old", "--from", "--name", "--type", "--first", "--last"};
    if (std::ranges::find(kValued, name) == kValued.end()) {
      return Fail("unknown option '" + name + "' for " + verbName);
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= args.size()) return Fail(name + " needs a value");
      // The next word is taken as the value whatever it looks like, and the increment keeps the
      // loop from reading it again: in "--name --yes" the name is "--yes".
      value = args[++i];
    }
    if (name == "--geometry") {
      std::string why;
      result.Geometry = ReadGeometryOption(value, why);
      if (!result.Geometry) return Fail(why);
    } else if (name == "--save-old") {
      // An empty field means the option was not given, as the deinstall check on From shows, so an
      // empty file name cannot be accepted. An empty --name is let through.
      if (value.empty()) return Fail("--save-old needs a file name");
      result.SaveOld = value;
    } else if (name == "--from") {
      if (value.empty()) return Fail("--from needs a file name");
      result.From = value;
    } else if (name == "--name") {
      result.Edit.Name = value;
    } else if (name == "--type") {
      result.Edit.Type = value;
    } else if (name == "--first") {
      result.Edit.First = value;
    } else {
      result.Edit.Last = value;
    }
  }
  // These rules wait until the loop is over because options may come in any order.
  if (result.Json && !result.NoAct && result.Verb != ScriptVerb::Backups) {
    return Fail("--json goes with --no-act (or with backups)");
  }
  if (result.Verb == ScriptVerb::Deinstall && result.From.empty()) {
    return Fail("deinstall needs --from FILE, the saved boot sector");
  }
  if (result.Verb == ScriptVerb::Backups && (result.NoAct || result.Yes || result.NoBackup)) {
    return Fail("backups only lists: --no-act, --yes and --no-backup do not go with it");
  }
  if (operands.empty()) return Fail(verbName + ": no DISK given");
  if (operands[0].empty()) return Fail("the DISK path is empty");
  result.Disk = operands[0];
  // With the disk removed, the operands left line up with OperandCounts, and index 0 is the verb's
  // own first operand.
  operands.erase(operands.begin());
  const auto [fewest, most] = OperandCounts(result.Verb);
  if (operands.size() < fewest) return Fail(verbName + " needs " + OperandName(result.Verb));
  if (operands.size() > most) {
    // The index names the first operand too many: with a limit of four slots, a fifth sits at
    // index 4. The size test above keeps it in range.
    return Fail(verbName + ": too many operands ('" + operands[most] + "')");
  }
  switch (result.Verb) {
    case ScriptVerb::Install:
      for (const std::string& text : operands) {
        const std::optional<int> slot = SmallNumber(text, 1, kPartitionSlotCount);
        if (!slot) return Fail("SLOT '" + text + "' is not a partition slot 1-4");
        // Numbers are compared, not texts, so "1" and "01" count as the same slot. The order given
        // is kept.
        if (std::ranges::find(result.Slots, *slot) != result.Slots.end()) {
          return Fail("slot " + text + " given more than once");
        }
        result.Slots.push_back(*slot);
      }
      break;
    case ScriptVerb::Remove:
    case ScriptVerb::Edit: {
      const std::optional<int> entry = SmallNumber(operands[0], 1, kBootEntryCount);
      if (!entry) return Fail("ENTRY '" + operands[0] + "' is not a boot entry 1-13");
      result.Entry = *entry;
      break;
    }
    case ScriptVerb::Apply:
    case ScriptVerb::Restore:
      if (operands[0].empty()) return Fail(std::string(OperandName(result.Verb)) + " is empty");
      result.File = operands[0];
      break;
    // The remaining verbs take no operands, and the count check has already turned away extra
    // ones.
    default: break;
  }
  // Only edit insists on a field; add may come without one.
  if (result.Verb == ScriptVerb::Edit && !result.Edit.Any()) {
    return Fail("edit needs at least one of --name, --type, --first and --last");
  }
  return {result, {}};
}

}  // namespace torvik
