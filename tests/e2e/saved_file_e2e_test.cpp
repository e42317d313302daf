// The saved boot sector through the real binary, as a user without root
// sees it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/temp_folder.h"
#include "tests/e2e/tmux_session.h"

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// In a folder that may be written and entered but not read (0311), an
// existing saved file is replaced; only the flush of the folder fails, and
// the box says so instead of "Cannot write".
TEST(SavedFileBinary, AFolderThatCannotBeReadGetsTheFileAndAWarningAboutItsFlush) {
  const bool root = ::geteuid() == 0;
  const testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  // mkdtemp gives 0700: the ordinary user must reach the binary, the image
  // and the folder inside, so they all lie in a folder opened to everyone.
  ASSERT_EQ(::chmod(folder.path.c_str(), 0755), 0);
  const fs::path binary = folder.path / "torvik";
  fs::copy_file(TORVIK_BINARY, binary);
  ASSERT_EQ(::chmod(binary.c_str(), 0755), 0);

  const fs::path image = folder.path / "disk.img";
  { std::ofstream(image, std::ios::binary).seekp(4 * 1024 * 1024 - 1).put('\0'); }
  const ProcessResult partitioned = RunProcess(
      {"sh", "-c",
       "echo 'label: dos\nstart=2048, type=6' | sfdisk -q " + ShellQuote(image.string())});
  ASSERT_EQ(partitioned.status, 0) << partitioned.output;
  const std::vector<std::uint8_t> sectorOne = [&] {
    std::vector<std::uint8_t> all = testing::ReadFile(image);
    return std::vector<std::uint8_t>(all.begin(), all.begin() + 512);
  }();

  const fs::path writable = folder.path / "wx";
  fs::create_directory(writable);
  const fs::path saved = writable / "BOOTSECT.ORG";
  { std::ofstream(saved) << "an older saved sector"; }
  if (root) {
    for (const fs::path& p : {image, writable, saved})
      ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(writable.c_str(), 0311), 0);

  std::vector<std::string> argv = {binary.string(), image.string()};
  if (root) {
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  TmuxSession session(argv);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Alt-X Exit")) << session.Capture();
  session.SendKeys({"M-i"});
  ASSERT_TRUE(session.WaitFor("Install Orvale-Bootmanager")) << session.Capture();
  session.SendLiteral(">");
  session.SendLiteral("o");
  ASSERT_TRUE(session.WaitFor("Save Bootsector")) << session.Capture();
  session.SendLiteral(saved.string());
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("could not be")) << session.Capture();
  const std::string box = Joined(session.Capture());
  EXPECT_NE(box.find("Warning"), std::string::npos) << box;
  EXPECT_NE(box.find("The old boot sector was saved to"), std::string::npos) << box;
  EXPECT_NE(box.find("Permission denied"), std::string::npos) << box;
  EXPECT_EQ(box.find("Cannot write"), std::string::npos) << box;
  session.SendKeys({"Enter"});
  // sfdisk writes a disk signature, which the installation warns about.
  ASSERT_TRUE(session.WaitFor("hold a disk")) << session.Capture();
  session.SendKeys({"Enter"});
  // And its start fields for 255 heads, 0/32/33, which this BIOS geometry
  // cannot address: the boot menu reads the partition by its linear start.
  ASSERT_TRUE(session.WaitFor("CHS fields not addressable")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("Activate Boot-Manager now?")) << session.Capture();
  session.SendLiteral("n");
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForGone("Install Orvale-Bootmanager")) << session.Capture();
  session.SendKeys({"M-x"});
  EXPECT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();

  ::chmod(writable.c_str(), 0755);
  EXPECT_EQ(testing::ReadFile(saved), sectorOne) << "the file holds sector 1 as it was";
  EXPECT_EQ(std::distance(fs::directory_iterator(writable), {}), 1) << "no temporary file is left";
}

}  // namespace
}  // namespace torvik::e2e
