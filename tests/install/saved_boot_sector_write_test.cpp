// The saved boot sector file is written whole or not at all, and a file it
// replaces keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "install/saved_boot_sector.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

class SavedBootSectorWrite : public ::testing::Test {
 protected:
  SavedBootSectorWrite() {
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<std::uint8_t>(i * 7);
  }
  std::size_t FilesInFolder() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  const testing::TempFolder temp;
  const fs::path folder = temp.path;
  MbrSector sector{};
};

TEST_F(SavedBootSectorWrite, WritesExactlyTheSectorAndLeavesNoTemporaryFile) {
  const fs::path target = folder / kSavedBootSectorName;
  EXPECT_EQ(WriteSavedBootSector(target.string(), sector), "");
  EXPECT_EQ(ReadFile(target), std::vector<std::uint8_t>(sector.begin(), sector.end()));
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SavedBootSectorWrite, ReplacesALongerFileAndKeepsItsMode) {
  const fs::path target = folder / "old.bin";
  { std::ofstream(target) << std::string(2000, 'x'); }
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(WriteSavedBootSector(target.string(), sector), "");
  EXPECT_EQ(ReadFile(target).size(), kSectorSize);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SavedBootSectorWrite, AFifoOfThatNameIsReplacedWithoutWaitingForAReader) {
  const fs::path target = folder / "pipe";
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  EXPECT_EQ(WriteSavedBootSector(target.string(), sector), "");
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(ReadFile(target).size(), kSectorSize);
}

// Choosing the disk image itself, under any name that leads to it, would
// replace the whole disk with its first sector.
TEST_F(SavedBootSectorWrite, TheDiskBeingEditedIsNeverReplaced) {
  const fs::path disk = folder / "disk.img";
  { std::ofstream(disk) << std::string(4096, 'd'); }
  const fs::path link = folder / "BOOTSECT.ORG";
  fs::create_symlink(disk, link);
  for (const fs::path& chosen : {disk, link, folder / "." / "disk.img"}) {
    const std::string error = WriteSavedBootSector(chosen.string(), sector, disk.string());
    EXPECT_NE(error.find("it is the disk being edited"), std::string::npos) << chosen;
    EXPECT_EQ(ReadFile(disk).size(), 4096u) << chosen;
  }
  EXPECT_EQ(FilesInFolder(), 2u) << "no temporary file left";
  EXPECT_EQ(WriteSavedBootSector((folder / "other").string(), sector, disk.string()), "");
}

TEST_F(SavedBootSectorWrite, AFailureNamesTheFileAndTheReasonAndKeepsTheOldFile) {
  // /sys refuses new files even to root.
  const std::string unwritable = "/sys/" + std::string(kSavedBootSectorName);
  const std::string error = WriteSavedBootSector(unwritable, sector);
  EXPECT_NE(error.find(unwritable), std::string::npos) << error;
  EXPECT_NE(error.find("ermission denied"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(unwritable));

  // The target is a folder: the rename fails, the folder and its contents stay.
  const fs::path occupied = folder / "taken";
  fs::create_directory(occupied);
  { std::ofstream(occupied / "inside") << "kept"; }
  const std::string renameError = WriteSavedBootSector(occupied.string(), sector);
  EXPECT_NE(renameError.find(occupied.string()), std::string::npos) << renameError;
  EXPECT_TRUE(fs::is_directory(occupied));
  EXPECT_EQ(FilesInFolder(), 1u) << "the temporary file is gone";
}

}  // namespace
}  // namespace torvik
