#include "app/command_line.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> args;
  Action action;
  std::string disk;
  bool hasGeometry;
};

TEST(CommandLine, Actions) {
  const Case cases[] = {
      {{"disk.img"}, Action::Run, "disk.img", false},
      {{"/dev/sdb"}, Action::Run, "/dev/sdb", false},
      {{"--geometry", "614/16/63", "disk.img"}, Action::Run, "disk.img", true},
      {{"--geometry=1024/256/63", "disk.img"}, Action::Run, "disk.img", true},
      {{"--", "-odd-name.img"}, Action::Run, "-odd-name.img", false},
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
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(parsed.disk, c.disk);
      EXPECT_EQ(parsed.geometry.has_value(), c.hasGeometry);
    }
    if (c.action == Action::Error) {
      EXPECT_FALSE(parsed.error.empty());
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "the error is one line";
    }
  }
}

TEST(CommandLine, GeometryBecomesHighestNumbers) {
  const CommandLine parsed = ParseCommandLine({"--geometry", "614/16/63", "disk.img"});
  ASSERT_TRUE(parsed.geometry);
  EXPECT_EQ(parsed.geometry->MaxCylinder, 613);
  EXPECT_EQ(parsed.geometry->MaxHead, 15);
  EXPECT_EQ(parsed.geometry->MaxSector, 63);
}

TEST(CommandLine, Modes) {
  using Mode = CommandLine::Mode;
  struct ModeCase {
    std::vector<std::string> args;
    Action action;
    Mode mode;
  };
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
    EXPECT_EQ(parsed.action, c.action) << parsed.error;
    if (c.action == Action::Run) {
      EXPECT_EQ(parsed.mode, c.mode);
    }
  }
}

}  // namespace
}  // namespace torvik
