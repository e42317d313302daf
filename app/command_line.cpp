/*
 * Turns the argument list into one CommandLine value that says what to do or why it cannot be
 * done. ParseCommandLine walks the arguments once from left to right, sorts them into options and
 * operands, and returns at the first error or at a request for help or the version. The number of
 * disks is checked only after that walk. A geometry goes through ReadGeometryOption, which takes
 * the parsed form from ReadGeometryText and words the refusal. Nothing here prints or opens the
 * disk.
 */
#include "app/command_line.h"

#include <algorithm>

#include "disk/geometry.h"

namespace torvik {
namespace {

// --list and --json together ask for the JSON listing; every other pair of
// different modes contradicts itself.
bool CombineMode(CommandLine::Mode& mode, CommandLine::Mode wanted) {
  using Mode = CommandLine::Mode;
  // Screen is the default and also stands for "no mode given yet", so the first mode simply
  // replaces it.
  if (mode == Mode::Screen) {
    mode = wanted;
    return true;
  }
  if ((mode == Mode::List && wanted == Mode::Json) ||
      (mode == Mode::Json && wanted == Mode::List)) {
    mode = Mode::Json;
    return true;
  }
  return false;
}

// Starts from a fresh CommandLine, so options read before the error do not reach the caller.
CommandLine Fail(std::string why) {
  CommandLine result;
  result.action = CommandLine::Action::Error;
  result.error = std::move(why);
  return result;
}

const char* NameOf(GeometryValue value) {
  switch (value) {
    case GeometryValue::Cylinders: return "cylinders";
    case GeometryValue::Heads: return "heads";
    case GeometryValue::Sectors: return "sectors per track";
  }
  return "";
}

// Why a --geometry value is refused: its form, or each value outside its
// range ("cylinders 1025 out of range 1-1024").
std::string GeometryError(std::string_view text, const GeometryText& read) {
  if (!read.wellFormed) {
    // These limits are written out by hand here and in UsageText, while the messages below take
    // them from RangeOf; a change of limits has to reach all three.
    return "malformed geometry '" + std::string(text) +
           "': expected C/H/S with C 1-1024, H 1-256, S 1-63";
  }
  std::string why = "geometry '" + std::string(text) + "': ";
  for (std::size_t i = 0; i < read.outOfRange.size(); ++i) {
    const GeometryValue value = read.outOfRange[i];
    const GeometryRange range = RangeOf(value);
    if (i > 0) why += ", ";
    // The enumerator's number is the index into `fields`, so the order of GeometryValue must match
    // the order of the fields.
    why += std::string(NameOf(value)) + " " +
           std::string(read.fields[static_cast<std::size_t>(value)]) + " out of range " +
           std::to_string(range.low) + "-" + std::to_string(range.high);
  }
  return why;
}

}  // namespace

std::optional<DiskGeometry> ReadGeometryOption(std::string_view text, std::string& error) {
  const GeometryText read = ReadGeometryText(text);
  // `error` is written only on failure; on success it keeps what it held.
  if (!read.geometry) error = GeometryError(text, read);
  return read.geometry;
}

std::string UsageText() {
  return "usage: torvik [--ascii] [--geometry C/H/S] DISK\n"
         "  DISK               a disk image (raw, qcow2, VDI, VMDK, VHD, VHDX...), a block\n"
         "                     device or an nbd:// URI, used as BIOS drive 80h\n"
         "  --geometry C/H/S   cylinders (1-1024), heads (1-256) and sectors per track (1-63)\n"
         "                     to report instead of the geometry a PC BIOS would use\n"
         "  --ascii            draw with plain ASCII characters only, for a terminal that\n"
         "                     cannot show line drawing or UTF-8 although it says it can\n"
         "  --help             show this text\n"
         "  --version          show the version\n"
         "Modes, instead of the full screen; none of them writes to DISK:\n"
         "       torvik --list | --json | --preview [--geometry C/H/S] DISK\n"
         "  --list             print the geometry and both tables\n"
         "  --json             the same facts as one JSON document (also --list --json)\n"
         "  --preview          boot the disk's menu in QEMU on a snapshot\n";
}

std::string VersionText() { return "torvik 1.0.0\n"; }

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool optionsEnded = false;
  std::vector<std::string> operands;
  std::vector<std::string> modesGiven;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as operands. After "--" everything does, so "--
    // --list" names a disk called "--list".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--list" || arg == "--json" || arg == "--preview") {
      const auto wanted = arg == "--list"   ? CommandLine::Mode::List
                          : arg == "--json" ? CommandLine::Mode::Json
                                            : CommandLine::Mode::Preview;
      // Must come before CombineMode: after --list --json the mode is Json and a second --list
      // would combine without complaint, while --list --list would get the message about
      // --preview.
      if (std::find(modesGiven.begin(), modesGiven.end(), arg) != modesGiven.end()) {
        return Fail(arg + " given more than once");
      }
      modesGiven.push_back(arg);
      if (!CombineMode(result.mode, wanted)) {
        return Fail("--preview cannot be combined with --list or --json");
      }
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once, so neither later arguments nor a missing disk matter: "--help --bogus"
      // shows the help, "--bogus --help" is an error.
      result.action = CommandLine::Action::Help;
      return result;
    } else if (arg == "--version") {
      result.action = CommandLine::Action::Version;
      return result;
    } else if (arg == "--ascii") {
      if (result.ascii) return Fail("--ascii given more than once");
      result.ascii = true;
    } else if (arg == "--geometry" || arg.rfind("--geometry=", 0) == 0) {
      std::string value;
      if (arg == "--geometry") {
        if (i + 1 >= args.size()) return Fail("--geometry needs a value C/H/S");
        // The next argument is the value whatever it looks like, so "--geometry --ascii" takes
        // "--ascii" as the geometry. Advancing `i` keeps the loop from reading it again as an
        // option.
        value = args[++i];
      } else {
        value = arg.substr(std::string("--geometry=").size());
      }
      if (result.geometry) return Fail("--geometry given more than once");
      std::string why;
      result.geometry = ReadGeometryOption(value, why);
      if (!result.geometry) return Fail(why);
    } else {
      return Fail("unknown option '" + arg + "'");
    }
  }
  if (operands.empty()) return Fail("no DISK given");
  if (operands.size() > 1) return Fail("more than one DISK given");
  // An empty argument passes the loop as an operand, for example from an unset shell variable in
  // quotes, and is refused here.
  if (operands[0].empty()) return Fail("the DISK path is empty");
  // Set last: until here the action still has its default, Error.
  result.action = CommandLine::Action::Run;
  result.disk = operands[0];
  return result;
}

}  // namespace torvik
