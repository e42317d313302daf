// The real binary on images in emulators' container formats: it installs
// the boot manager through QEMU's block layer exactly as on the raw disk,
// and the qemu-nbd it started never outlives it.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/disk/server_processes.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/temp_folder.h"

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

void Shell(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// qemu-img's check of the container's own structures; a format without
// one (VHD) answers 63.
void ExpectConsistent(const std::string& format, const fs::path& image) {
  const std::string command = "qemu-img check -q -f " + format + " " + image.string();
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 63))
      << format << " " << status;
}

// The demo's NTFS and FAT16 partitions into the menu, the old sector 1
// saved, the boot manager activated, then Alt-X.
void InstallAndExit(const fs::path& image, const fs::path& saved) {
  TmuxSession session({TORVIK_BINARY, image.string()});
  InstallThroughDialog(
      session, [&] { ChooseTheDemosNtfsThenFat(session); }, saved);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  session.SendKeys({"M-x"});
  ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
}

struct Format {
  const char* name;     // qemu-img's
  const char* options;  // of its convert
};

TEST(ContainerImages, InstallingOnEachFormatWritesWhatItWritesOnTheRawDisk) {
  const testing::TempFolder folder;
  const fs::path raw = folder.path / "disk.raw";
  fs::copy_file(TORVIK_DEMO_IMAGE, raw);
  const std::string original = (folder.path / "original.raw").string();
  fs::copy_file(raw, original);
  InstallAndExit(raw, folder.path / "raw.org");
  ASSERT_FALSE(HasFatalFailure());
  const auto installed = ReadFile(raw);
  ASSERT_FALSE(installed == ReadFile(original)) << "the install changed the raw disk";

  // A VHD keeps the raw size exactly (force_size) rather than rounding it
  // up to a whole VHD geometry.
  const Format formats[] = {
      {"qcow2", ""}, {"vdi", ""}, {"vmdk", ""}, {"vpc", "-o force_size=on"}, {"vhdx", ""}};
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    const fs::path image = folder.path / (std::string("disk.") + format.name);
    const fs::path saved = folder.path / (std::string(format.name) + ".org");
    const fs::path back = folder.path / (std::string(format.name) + ".raw");
    Shell(std::string("qemu-img convert -f raw -O ") + format.name + " " + format.options + " " +
          original + " " + image.string());
    InstallAndExit(image, saved);
    if (HasFatalFailure()) return;
    ExpectConsistent(format.name, image);
    Shell("qemu-img convert -f " + std::string(format.name) + " -O raw " + image.string() + " " +
          back.string());
    EXPECT_TRUE(ReadFile(back) == installed);
    EXPECT_TRUE(ReadFile(saved) == ReadFile(folder.path / "raw.org"));
  }
}

// The tool is killed outright, with no chance to end its server: the
// server sees its only connection close and ends too.
TEST(ContainerImages, TheServerEndsWhenTheToolIsKilled) {
  const testing::TempFolder folder;
  const fs::path image = folder.path / "disk.qcow2";
  Shell("qemu-img convert -f raw -O qcow2 " + std::string(TORVIK_DEMO_IMAGE) + " " +
        image.string());
  TmuxSession session({TORVIK_BINARY, image.string()});
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  const std::vector<pid_t> servers = testing::ServersOf(0, image.string());
  ASSERT_EQ(servers.size(), 1u);
  const pid_t tool = testing::StatusOf(servers[0]).parent;
  ASSERT_EQ(testing::StatusOf(tool).name, "torvik");
  ASSERT_EQ(kill(tool, SIGKILL), 0);
  EXPECT_TRUE(testing::WaitUntilEnded(servers[0]));
  ExpectConsistent("qcow2", image);
}

// The server ends while the tool runs (killed, as a remote one would drop
// the connection): the install's write is reported failed, the tool goes on
// to its exit, and the image holds what it held.
TEST(ContainerImages, AServerThatEndsMidSessionIsReportedAndNothingIsLost) {
  const testing::TempFolder folder;
  const fs::path image = folder.path / "disk.qcow2";
  const fs::path back = folder.path / "back.raw";
  Shell("qemu-img convert -f raw -O qcow2 " + std::string(TORVIK_DEMO_IMAGE) + " " +
        image.string());
  TmuxSession session({TORVIK_BINARY, image.string()});
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  const std::vector<pid_t> servers = testing::ServersOf(0, image.string());
  ASSERT_EQ(servers.size(), 1u);
  ASSERT_EQ(kill(servers[0], SIGKILL), 0);
  ASSERT_TRUE(testing::WaitUntilEnded(servers[0]));

  session.SendKeys({"M-i"});
  ASSERT_TRUE(session.WaitFor("Install Orvale-Bootmanager")) << session.Capture();
  ChooseTheDemosNtfsThenFat(session);
  session.SendLiteral("o");
  ASSERT_TRUE(session.WaitFor("Save Bootsector")) << session.Capture();
  session.SendLiteral((folder.path / "BOOTSECT.ORG").string());
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("Activate Boot-Manager now?")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitFor("Writing sectors 2 to 4 failed:")) << session.Capture();
  // Putting sectors 2 to 4 back fails as well, and the box says what that leaves.
  EXPECT_TRUE(session.WaitFor("putting them back")) << session.Capture();
  session.SendKeys({"Enter"});
  // The dialog closes and reads the disk again, which fails in words too.
  for (const char* failure : {"Reading sector 1 failed:", "Reading sectors 2 to 4 failed:"}) {
    ASSERT_TRUE(session.WaitFor(failure)) << session.Capture();
    session.SendKeys({"Enter"});
  }
  ASSERT_TRUE(session.WaitForGone(" Error ")) << session.Capture();
  session.SendKeys({"M-x"});
  ASSERT_TRUE(session.WaitForExit().has_value()) << session.Capture();

  ExpectConsistent("qcow2", image);
  Shell("qemu-img convert -f qcow2 -O raw " + image.string() + " " + back.string());
  EXPECT_TRUE(ReadFile(back) == ReadFile(TORVIK_DEMO_IMAGE));
}

}  // namespace
}  // namespace torvik::e2e
