// The saved boot sector file is written whole or not at all, a file it
// replaces keeps its mode, and nothing but a regular file that is not the
// disk being edited is ever replaced.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "install/saved_boot_sector.h"
#include "tests/disk/loop_device.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

class SavedFileWrite : public ::testing::Test {
 protected:
  SavedFileWrite() {
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<std::uint8_t>(i * 7);
  }
  std::size_t FilesIn(const fs::path& where) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(where), {}));
  }
  std::vector<std::uint8_t> Sector() const { return {sector.begin(), sector.end()}; }

  const testing::TempFolder temp;
  const fs::path folder = temp.path;
  MbrSector sector{};
};

TEST_F(SavedFileWrite, WritesExactlyTheSectorAndLeavesNoTemporaryFile) {
  const fs::path target = folder / kSavedBootSectorName;
  const SavedBootSectorWrite write = WriteSavedBootSector(target.string(), sector);
  EXPECT_TRUE(write.written);
  EXPECT_EQ(write.problem, "");
  EXPECT_EQ(ReadFile(target), Sector());
  EXPECT_EQ(FilesIn(folder), 1u);
}

TEST_F(SavedFileWrite, ReplacesALongerFileAndKeepsItsMode) {
  const fs::path target = folder / "old.bin";
  { std::ofstream(target) << std::string(2000, 'x'); }
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(WriteSavedBootSector(target.string(), sector).problem, "");
  EXPECT_EQ(ReadFile(target), Sector());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(folder), 1u);
}

// The temporary name must fit beside the longest name a folder allows.
TEST_F(SavedFileWrite, ANameOf255BytesIsWritten) {
  const fs::path target = folder / std::string(255, 'n');
  EXPECT_EQ(WriteSavedBootSector(target.string(), sector).problem, "");
  EXPECT_EQ(ReadFile(target), Sector());
}

TEST_F(SavedFileWrite, ASymbolicLinkKeepsLeadingToTheFileThatGetsTheSector) {
  fs::create_directory(folder / "real");
  const fs::path file = folder / "real" / "kept.bin";
  { std::ofstream(file) << "old"; }
  const fs::path link = folder / "link.bin";
  fs::create_symlink(file, link);
  const SavedBootSectorWrite write = WriteSavedBootSector(link.string(), sector);
  EXPECT_EQ(write.problem, "");
  EXPECT_EQ(write.file, fs::canonical(file).string());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(file), Sector());
}

// Renaming over anything but a regular file would put a file where a
// device, a FIFO, a socket or a folder was.
TEST_F(SavedFileWrite, AnythingButARegularFileIsRefusedAndLeftAlone) {
  const fs::path fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socketPath = folder / "sock";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const fs::path occupied = folder / "taken";
  fs::create_directory(occupied);
  { std::ofstream(occupied / "inside") << "kept"; }
  fs::create_symlink(folder / "nowhere", folder / "dangling");
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {socketPath, "it is a socket, not a regular file"},
      {occupied, "it is a folder, not a regular file"},
      {"/dev/null", "it is a character device, not a regular file"},
      {"/dev/full", "it is a character device, not a regular file"},
      {folder / "dangling", "following its symbolic link: No such file or directory"},
  };
  for (const Case& c : cases) {
    const SavedBootSectorWrite write = WriteSavedBootSector(c.path.string(), sector);
    EXPECT_FALSE(write.written) << c.path;
    EXPECT_EQ(write.problem, c.why) << c.path;
  }
  ::close(sock);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status(socketPath).type(), fs::file_type::socket);
  EXPECT_EQ(ReadFile(occupied / "inside").size(), 4u);
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
  EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
  EXPECT_EQ(FilesIn(folder), 4u) << "no temporary file left";
}

// Choosing the disk image itself, under any name that leads to it, would
// replace the whole disk with its first sector.
TEST_F(SavedFileWrite, TheDiskImageIsNeverReplacedUnderAnyName) {
  const fs::path disk = folder / "disk.img";
  { std::ofstream(disk) << std::string(4096, 'd'); }
  fs::create_symlink(disk, folder / "BOOTSECT.ORG");
  fs::create_hard_link(disk, folder / "hard.img");
  for (const fs::path& chosen :
       {disk, folder / "BOOTSECT.ORG", folder / "." / "disk.img", folder / "hard.img"}) {
    const SavedBootSectorWrite write = WriteSavedBootSector(chosen.string(), sector, disk.string());
    EXPECT_FALSE(write.written) << chosen;
    EXPECT_EQ(write.problem, "it is the disk being edited") << chosen;
    EXPECT_EQ(ReadFile(disk).size(), 4096u) << chosen;
  }
  EXPECT_EQ(FilesIn(folder), 3u) << "no temporary file left";
  EXPECT_EQ(WriteSavedBootSector((folder / "other").string(), sector, disk.string()).problem, "");
}

TEST_F(SavedFileWrite, TheImageBehindTheLoopDeviceBeingEditedAndItsOtherNodesAreRefused) {
  const fs::path image = folder / "disk.img";
  { std::ofstream(image) << std::string(64 * 1024, 'd'); }
  const testing::LoopDevice loop(image.string());
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device here: " << loop.Unavailable();
  struct stat device {};
  ASSERT_EQ(::stat(loop.Path().c_str(), &device), 0);
  const fs::path secondNode = folder / "same-disk";
  ASSERT_EQ(::mknod(secondNode.c_str(), S_IFBLK | 0600, device.st_rdev), 0);
  fs::create_symlink(image, folder / "link.img");

  struct Case {
    fs::path chosen;
    std::string why;
  };
  const std::string behind = "it is the image behind " + loop.Path() + ", the disk being edited";
  const Case cases[] = {
      {image, behind},
      {folder / "link.img", behind},
      {loop.Path(), "it is the disk being edited"},
      {secondNode, "it is the disk being edited"},
  };
  for (const Case& c : cases) {
    const SavedBootSectorWrite write = WriteSavedBootSector(c.chosen.string(), sector, loop.Path());
    EXPECT_FALSE(write.written) << c.chosen;
    EXPECT_EQ(write.problem, c.why) << c.chosen;
  }
  EXPECT_EQ(fs::file_size(image), 64u * 1024);
  EXPECT_EQ(fs::status(secondNode).type(), fs::file_type::block);
  EXPECT_EQ(WriteSavedBootSector((folder / "saved.bin").string(), sector, loop.Path()).problem, "");
}

TEST_F(SavedFileWrite, AFailureNamesTheReasonAndKeepsNothing) {
  // /sys refuses new files even to root.
  const std::string unwritable = "/sys/" + std::string(kSavedBootSectorName);
  const SavedBootSectorWrite write = WriteSavedBootSector(unwritable, sector);
  EXPECT_FALSE(write.written);
  EXPECT_EQ(write.file, unwritable);
  EXPECT_NE(write.problem.find("ermission denied"), std::string::npos) << write.problem;
  EXPECT_FALSE(fs::exists(unwritable));
}

// A folder that may be written and entered but not read (0311) takes the
// new file, but cannot be opened to flush it: the file is written all the
// same, and the report says only the flush failed. Root reads any folder,
// so the write runs as an ordinary user.
TEST_F(SavedFileWrite, AFolderThatCannotBeReadStillGetsTheFileAndOnlyItsFlushFails) {
  const uid_t nobody = 65534;
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);  // a user must reach the folder inside
  const fs::path inside = folder / "wx";
  fs::create_directory(inside);
  const fs::path target = inside / kSavedBootSectorName;
  { std::ofstream(target) << "an old saved sector"; }
  if (root) {
    ASSERT_EQ(::chown(inside.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(target.c_str(), nobody, nobody), 0);
  }
  ASSERT_EQ(::chmod(inside.c_str(), 0311), 0);

  // The outcome comes back as one byte: 1 written, 2 the problem named
  // the folder's flush, 4 it was "Permission denied".
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) _exit(3);
    const SavedBootSectorWrite write = WriteSavedBootSector(target.string(), sector);
    const char outcome = static_cast<char>(
        (write.written ? 1 : 0) | (write.problem.find("its folder") != std::string::npos ? 2 : 0) |
        (write.problem.find("Permission denied") != std::string::npos ? 4 : 0));
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &outcome, 1);
    _exit(0);
  }
  ::close(pipeEnds[1]);
  char outcome = 0;
  const ssize_t got = ::read(pipeEnds[0], &outcome, 1);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(inside.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child could not become an ordinary user";
  ASSERT_EQ(got, 1);
  EXPECT_EQ(outcome, 1 | 2 | 4);
  EXPECT_EQ(ReadFile(target), Sector());
  EXPECT_EQ(FilesIn(inside), 1u);
}

}  // namespace
}  // namespace torvik
