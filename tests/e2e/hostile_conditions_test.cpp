// The real binary where a hostile user or an odd machine puts it: a
// terminal that goes away without a hangup, a FIFO given as the disk,
// terminals of 80 x 24 and smaller, locales that are not UTF-8.

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/doubles/memory_device.h"
#include "tests/track_fixture.h"
#include "tests/e2e/pty_session.h"
#include "tests/temp_folder.h"
#include "tests/e2e/tmux_session.h"
#include "tui/terminal/ncurses_looks.h"

namespace torvik::e2e {
namespace {

const std::string kBinary = TORVIK_BINARY;
const std::string kDemoImage = TORVIK_DEMO_IMAGE;

constexpr std::string_view kAltX = "\x1bx";
constexpr std::string_view kF10 = "\x1b[21~";

// The screen is up: its list label is written in one piece.
constexpr std::string_view kScreenUp = "partitiontable";

// The program runs in a session of its own, so closing its pty sends no
// SIGHUP: it must see the end of its input by itself, end the open dialog
// with cancel, write nothing, and exit as a hangup does.
TEST(HostileConditions, TerminalClosedWithoutHangupEndsAsAHangup) {
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "closed.img");
  const std::vector<std::uint8_t> before = testing::ReadFile(image.Path());
  PtySession session({kBinary, image.Path()}, {.controllingTerminal = false});
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForOutput(kScreenUp)) << session.Output();
  session.Type(kF10);
  ASSERT_TRUE(session.WaitForOutput("Release 1.00")) << "the About box, a modal run";
  session.Close();
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(129)) << "hung, or ended otherwise";
  EXPECT_TRUE(testing::ReadFile(image.Path()) == before);
}

// A FIFO blocks in open(2) until a writer comes, and only the read-only
// open is allowed to a user without write permission; the mode must make
// no difference to the refusal. The user without root runs a copy of the
// binary beside the FIFO: the build folder may lie in a folder of mode 0700
// (a home folder, a clone made by mktemp -d) that such a user cannot enter.
TEST(HostileConditions, FifoIsRefusedWhateverItsMode) {
  for (const mode_t mode : {0444, 0000, 0666}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const testing::TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string fifo = (folder.path / "disk").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(chmod(fifo.c_str(), mode), 0);
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    const std::filesystem::path binary = folder.path / "torvik";
    std::filesystem::copy_file(kBinary, binary);
    ASSERT_EQ(chmod(binary.c_str(), 0755), 0);
    PtySession session({binary.string(), fifo}, {.dropRoot = true});
    ASSERT_TRUE(session.Started());
    const std::optional<int> exitCode = session.WaitForExit(std::chrono::seconds(10));
    const std::string& output = session.Output();
    if (exitCode == PtySession::kCannotDropRoot)
      GTEST_SKIP() << "no unprivileged user to test with";
    if (exitCode == PtySession::kCannotExecute) {
      GTEST_SKIP() << "the user without root cannot run " << binary
                   << ": the temporary folder lies where that user cannot reach it";
    }
    EXPECT_EQ(exitCode, std::optional<int>(1)) << "hung in open, or ended otherwise: " << output;
    EXPECT_NE(output.find("not a regular file or block device"), std::string::npos) << output;
  }
}

std::vector<std::string> Rows(const std::string& capture) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < capture.size()) {
    const std::size_t end = capture.find('\n', start);
    rows.push_back(
        capture.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

// 80 x 24: everything but the status line, and its Alt-X still ends.
TEST(HostileConditions, TwentyFourRowsShowAllButTheStatusLine) {
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "rows24.img");
  TmuxSession session({kBinary, image.Path()}, 80, 24);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Boottable")) << session.Capture();
  ASSERT_TRUE(session.WaitFor("unused")) << session.Capture();
  const std::vector<std::string> rows = Rows(session.Capture());
  ASSERT_GE(rows.size(), 24u);
  EXPECT_NE(rows[0].find("Torvik"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[23].rfind("╚═", 0), 0u)
      << "the main window's bottom frame on the last row: " << rows[23];
  EXPECT_EQ(session.Capture().find("Alt-X Exit"), std::string::npos);
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

// Below that the notice says what is needed, what there is and how to
// leave; Alt-X leaves with 0 and Ctrl-C with 130, also from a dialog that
// was open when the terminal shrank.
TEST(HostileConditions, NoticeOfATooSmallTerminalCanBeLeft) {
  // The longest wording and the shortest; their texts are tested beside
  // the function that words them.
  struct Case {
    int width;
    int height;
  };
  const Case cases[] = {{80, 23}, {10, 5}};
  for (const Case& c : cases) {
    for (const std::string key : {"M-x", "C-c"}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + key);
      const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "small.img");
      TmuxSession session({kBinary, image.Path()}, c.width, c.height);
      ASSERT_TRUE(session.Started());
      ASSERT_TRUE(session.WaitFor("Alt-X")) << session.Capture();
      EXPECT_EQ(Joined(session.Capture()),
                tui::ncurses_detail::SmallTerminalNotice(c.width, c.height));
      session.SendKeys({key});
      EXPECT_EQ(session.WaitForExit(), std::optional<int>(key == "M-x" ? 0 : 130))
          << session.Capture();
    }
  }
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "shrunk.img");
  TmuxSession session({kBinary, image.Path()});
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("Release 1.00")) << session.Capture();
  session.Resize(60, 20);
  ASSERT_TRUE(session.WaitFor("Torvik needs")) << session.Capture();
  EXPECT_NE(Joined(session.Capture()).find("this one is 60 x 20"), std::string::npos)
      << session.Capture();
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

bool HasHighByte(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// What the program writes from start to Alt-X on `image` in the given
// environment.
std::string OutputUntilAltX(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment,
                            const std::string& source = kDemoImage) {
  const testing::TempImage image = testing::TempImage::CopyOf(source, "locale.img");
  std::vector<std::string> argv = {kBinary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(image.Path());
  PtySession session(argv, {.environment = environment});
  if (!session.Started() || !session.WaitForOutput(kScreenUp))
    return "not started: " + session.Output();
  session.Type(kAltX);
  if (session.WaitForExit() != std::optional<int>(0)) return "no exit 0: " + session.Output();
  return session.Output();
}

// xterm's switch to its line-drawing set.
constexpr std::string_view kLineDrawingOn = "\x1b(0";

// The environment of a Latin-1 terminal: the installed locale, or one built
// into `folder` from the system's locale sources; nothing when neither is
// there.
constexpr const char* kLatin1 = "en_US.ISO-8859-1";
std::optional<std::vector<std::string>> Latin1Environment(const testing::TempFolder& folder) {
  const std::string all = std::string("LC_ALL=") + kLatin1;
  if (locale_t l = newlocale(LC_ALL_MASK, kLatin1, nullptr)) {
    freelocale(l);
    return std::vector<std::string>{all};
  }
  if (RunProcess({"localedef", "-i", "en_US", "-f", "ISO-8859-1", (folder.path / kLatin1).string()})
          .status == 0) {
    return std::vector<std::string>{all, "LOCPATH=" + folder.path.string()};
  }
  return std::nullopt;
}

// A terminal that is not UTF-8 gets its own line drawing and never a byte
// of 0x80 or above, which it would take for a C1 control or a wrong letter,
// except for a letter of its own character set.
TEST(HostileConditions, LocaleWithoutUtf8GetsLineDrawingAndNoHighBytes) {
  struct Case {
    std::string what;
    std::vector<std::string> environment;
    std::string name;              // of the boot entry below, as written
    std::set<int> bytesAbove0x7F;  // on the screen that shows it
  };
  std::vector<Case> cases = {{"LANG=C", {"LANG=C", "LC_ALL=", "LC_CTYPE="}, "Cafe =", {}}};
  const testing::TempFolder locales;
  if (const auto latin1 = Latin1Environment(locales)) {
    cases.push_back({kLatin1, *latin1, "Caf\xE9 =", {0xE9}});
  }
  // A boot entry named "Caf\x82 \xF0" (an e acute and a triple bar): the
  // terminal shows the letter if its character set has it, and a stand-in
  // for the rest.
  MemoryDevice disk{DiskGeometry{.MaxCylinder = 1, .MaxHead = 15, .MaxSector = 63}};
  testing::WriteInstalledTrack(disk, {{0x06, 2000, "Caf\x82 \xF0"}});
  const testing::TempImage named(0, "named.img");
  testing::WriteFile(named.Path(), disk.Bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string output = OutputUntilAltX({}, c.environment);
    ASSERT_NE(output.find(kLineDrawingOn), std::string::npos) << output;
    EXPECT_FALSE(HasHighByte(output));
    const std::string withName = OutputUntilAltX({}, c.environment, named.Path());
    EXPECT_NE(withName.find(c.name), std::string::npos) << withName;
    std::set<int> high;
    for (char b : withName) {
      if (static_cast<unsigned char>(b) >= 0x80) high.insert(static_cast<unsigned char>(b));
    }
    EXPECT_EQ(high, c.bytesAbove0x7F);
  }
  if (cases.size() == 1)
    GTEST_SKIP() << "the locale " << kLatin1
                 << " is neither installed nor buildable; LANG=C passed";
}

// The byte 0xF8 is a letter in Latin-1 (o with a stroke), not Alt-X from a
// terminal that sets the eighth bit for Alt.
TEST(HostileConditions, Latin1LetterIsNoAltKey) {
  const testing::TempFolder locales;
  const auto latin1 = Latin1Environment(locales);
  if (!latin1) GTEST_SKIP() << "the locale " << kLatin1 << " is neither installed nor buildable";
  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "eighth.img");
  PtySession session({kBinary, image.Path()}, {.environment = *latin1});
  ASSERT_TRUE(session.WaitForOutput(kScreenUp)) << session.Output();
  session.Type("\xF8");
  session.Type(kF10);
  EXPECT_TRUE(session.WaitForOutput("Release 1.00")) << "still running after the letter";
  session.Type("\x1b\x1bx");  // Esc closes the About box, Alt-X ends
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Output();
}

// --ascii: plain ASCII even where the locale says UTF-8 (which the same run
// without it does write), and no line-drawing set either.
TEST(HostileConditions, AsciiOptionWritesPlainAscii) {
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  const std::string plain = OutputUntilAltX({"--ascii"}, utf8);
  ASSERT_NE(plain.find(kScreenUp), std::string::npos) << plain;
  EXPECT_FALSE(HasHighByte(plain));
  EXPECT_EQ(plain.find(kLineDrawingOn), std::string::npos);
  EXPECT_NE(OutputUntilAltX({}, utf8).find("═"), std::string::npos) << "the same screen in UTF-8";

  const testing::TempImage image = testing::TempImage::CopyOf(kDemoImage, "ascii.img");
  TmuxSession session({kBinary, "--ascii", image.Path()});
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  const std::vector<std::string> rows = Rows(session.Capture());
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(rows[1], "+" + std::string(78, '=') + "+");
  EXPECT_EQ(rows[2].front(), '|');
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

}  // namespace
}  // namespace torvik::e2e
