/*
 * Feeds argument lists, without a program name, to ParseCommandLine and checks the action, disk
 * path, geometry, mode and error text that come back. The larger tests are tables walked by one
 * loop, and each row is parsed afresh, so rows do not depend on their order. Disk, geometry and
 * mode are compared only for rows that expect a run, and error texts only for rows that expect a
 * refusal.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

using Action = CommandLine::Action;

// One row of the Actions table. The disk and hasGeometry values are compared only when the action
// is Run; in other rows they are fillers.
struct Case {
  std::vector<std::string> args;
  Action action;
  std::string disk;
  bool hasGeometry;
};

// The rows pin the limits from both sides: 1024, 256 and 63 are accepted, while 1025, 257 and 64
// are refused, as is a cylinder count of 0. A trailing blank or a hexadecimal prefix also spoils a
// geometry, so its numbers must be read strictly. After "--" a leading dash belongs to the path,
// and an empty path is an error just like no path.
TEST(CommandLine, Actions) {
  const Case cases[] = {
      {{"disk.img"}, Action::Run, "disk.img", false},
      {{"/dev/sdb"}, Action::Run, "/dev/sdb", false},
      {{"--geometry", "614/16/63", "disk.img"}, Action::Run, "disk.img", true},
      {{"--geometry=1024/256/63", "disk.img"}, Action::Run, "disk.img", true},
      {{"--", "-odd-name.img"}, Action::Run, "-odd-name.img", false},
      {{"--ascii", "disk.img"}, Action::Run, "disk.img", false},
      {{"--help"}, Action::Help, "", false},
      {{"-h"}, Action::Help, "", false},
      {{"disk.img", "--version"}, Action::Version, "", false},
      {{}, Action::Error, "", false},
      {{"a.img", "b.img"}, Action::Error, "", false},
      {{"--frobnicate", "disk.img"}, Action::Error, "", false},
      {{"-x", "disk.img"}, Action::Error, "", false},
      {{"--geometry"}, Action::Error, "", false},
      {{"--geometry", "614/16", "disk.img"}, Action::Error, "", false},
      {{"--geometry", "0/16/63", "disk.img"}, Action::Error, "", false},
      {{"--geometry", "1025/16/63", "disk.img"}, Action::Error, "", false},
      {{"--geometry", "614/257/63", "disk.img"}, Action::Error, "", false},
      {{"--geometry", "614/16/64", "disk.img"}, Action::Error, "", false},
      {{"--geometry", "614/16/63 ", "disk.img"}, Action::Error, "", false},
      {{"--geometry", "0x10/16/63", "disk.img"}, Action::Error, "", false},
      {{""}, Action::Error, "", false},
  };
  for (const Case& c : cases) {
    std::string joined;
    // The brackets keep rows apart that would otherwise look the same: no arguments trace as
    // nothing, one empty argument as "[]", and a trailing blank stays visible.
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(parsed.disk, c.disk);
      // Only the presence of a geometry is checked here; GeometryBecomesHighestNumbers checks the
      // values.
      EXPECT_EQ(parsed.geometry.has_value(), c.hasGeometry);
    }
    if (c.action == Action::Error) {
      EXPECT_FALSE(parsed.error.empty());
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "the error is one line";
    }
  }
}

// The words of a refused command line: which value is out of which range,
// and which option came twice.
TEST(CommandLine, ErrorsSayWhatIsWrong) {
  struct ErrorCase {
    std::vector<std::string> args;
    std::string error;
  };
  // A geometry of three plain numbers names each value out of range, in the order cylinders,
  // heads, sectors, and passes over the good ones. A missing part or a minus sign makes it
  // malformed instead. The twenty-digit cylinder count exceeds 64 bits and must still be quoted
  // digit for digit, so it may neither wrap nor be clipped. A repeated option is refused even with
  // an equal value, and both spellings of --geometry count as the same option.
  const ErrorCase cases[] = {
      {{"--geometry", "0/0/0", "d.img"},
       "geometry '0/0/0': cylinders 0 out of range 1-1024, heads 0 out of range 1-256, "
       "sectors per track 0 out of range 1-63"},
      {{"--geometry", "1025/1/1", "d.img"},
       "geometry '1025/1/1': cylinders 1025 out of range 1-1024"},
      {{"--geometry=614/257/63", "d.img"}, "geometry '614/257/63': heads 257 out of range 1-256"},
      {{"--geometry", "614/16/64", "d.img"},
       "geometry '614/16/64': sectors per track 64 out of range 1-63"},
      {{"--geometry", "99999999999999999999/16/0", "d.img"},
       "geometry '99999999999999999999/16/0': cylinders 99999999999999999999 out of range 1-1024, "
       "sectors per track 0 out of range 1-63"},
      {{"--geometry", "614/16", "d.img"},
       "malformed geometry '614/16': expected C/H/S with C 1-1024, H 1-256, S 1-63"},
      {{"--geometry", "-1/16/63", "d.img"},
       "malformed geometry '-1/16/63': expected C/H/S with C 1-1024, H 1-256, S 1-63"},
      {{"--geometry", "614/16/63", "--geometry", "614/16/63", "d.img"},
       "--geometry given more than once"},
      {{"--geometry=1/1/1", "d.img", "--geometry", "2/2/2"}, "--geometry given more than once"},
      {{"--ascii", "--ascii", "d.img"}, "--ascii given more than once"},
  };
  for (const ErrorCase& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, Action::Error);
    // The whole text is compared, so a change of wording in the parser needs the same change in
    // the table.
    EXPECT_EQ(parsed.error, c.error);
  }
}

// The second line also shows that an option is recognised after the disk path.
TEST(CommandLine, AsciiIsOffUnlessGiven) {
  EXPECT_FALSE(ParseCommandLine({"disk.img"}).ascii);
  EXPECT_TRUE(ParseCommandLine({"disk.img", "--ascii"}).ascii);
}

// The option takes counts, but the geometry holds highest numbers. Cylinders and heads are
// numbered from 0, so 614 and 16 become 613 and 15; sectors are numbered from 1, so 63 stays 63.
TEST(CommandLine, GeometryBecomesHighestNumbers) {
  const CommandLine parsed = ParseCommandLine({"--geometry", "614/16/63", "disk.img"});
  // This has to be an ASSERT: it ends the test before an empty optional is dereferenced.
  ASSERT_TRUE(parsed.geometry);
  EXPECT_EQ(parsed.geometry->MaxCylinder, 613);
  EXPECT_EQ(parsed.geometry->MaxHead, 15);
  EXPECT_EQ(parsed.geometry->MaxSector, 63);
}

TEST(CommandLine, Modes) {
  using Mode = CommandLine::Mode;
  // In rows that expect an error the mode is a filler and is not compared.
  struct ModeCase {
    std::vector<std::string> args;
    Action action;
    Mode mode;
  };
  // --json wins over --list in either order, while --preview cannot be combined with either of
  // them. Giving --list or --json twice is an error even when the other stands between. In the
  // last row "--" turns --list into the disk path, so the mode stays Screen.
  const ModeCase cases[] = {
      {{"disk.img"}, Action::Run, Mode::Screen},
      {{"--list", "disk.img"}, Action::Run, Mode::List},
      {{"disk.img", "--list"}, Action::Run, Mode::List},
      {{"--json", "disk.img"}, Action::Run, Mode::Json},
      {{"--list", "--json", "disk.img"}, Action::Run, Mode::Json},
      {{"--json", "--list", "disk.img"}, Action::Run, Mode::Json},
      {{"--preview", "--geometry", "100/16/63", "disk.img"}, Action::Run, Mode::Preview},
      {{"--list", "--preview", "disk.img"}, Action::Error, Mode::Screen},
      {{"--preview", "--json", "disk.img"}, Action::Error, Mode::Screen},
      {{"--list"}, Action::Error, Mode::Screen},
      {{"--list", "--list", "disk.img"}, Action::Error, Mode::Screen},
      {{"--json", "--list", "--json", "disk.img"}, Action::Error, Mode::Screen},
      {{"--", "--list"}, Action::Run, Mode::Screen},
  };
  for (const ModeCase& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine parsed = ParseCommandLine(c.args);
    // The parser's own error text is added to the failure, so a row refused unexpectedly shows the
    // reason.
    EXPECT_EQ(parsed.action, c.action) << parsed.error;
    if (c.action == Action::Run) {
      EXPECT_EQ(parsed.mode, c.mode);
    }
  }
}

}  // namespace
}  // namespace torvik
