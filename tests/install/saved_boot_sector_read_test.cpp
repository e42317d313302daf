// Reading a saved boot sector from files of every shape a user can name.

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

#include "install/saved_boot_sector.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder and a way to make files whose bytes show their own offset, so a
// sector taken from the wrong place can be told from the right one.
class SavedBootSectorReadTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running. With an empty path the names
  // below would be relative to the working directory.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // A file of `size` bytes, byte i holding i mod 251 (so that 510 and 511
  // are not the signature unless set).
  std::string File(const std::string& name, std::size_t size) {
    // Because 251 does not divide 512, the second sector starts with 10 (512 - 2 * 251) and not
    // with 0. Bytes 510 and 511 hold 8 and 9.
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    return path;
  }

  // Must stay declared before dir_, which is initialized from it.
  const testing::TempFolder folder_;
  const fs::path dir_ = folder_.path;
};

TEST_F(SavedBootSectorReadTest, TakesTheFirst512BytesOfALongEnoughFile) {
  for (std::size_t size :
       {std::size_t{512}, std::size_t{513}, std::size_t{1024}, std::size_t{70000}}) {
    SCOPED_TRACE(size);
    const SavedBootSectorRead read = ReadSavedBootSector(File("sector.bin", size));
    ASSERT_TRUE(read.sector.has_value()) << read.error;
    EXPECT_TRUE(read.error.empty());
    for (std::size_t i = 0; i < 512; ++i) ASSERT_EQ((*read.sector)[i], i % 251) << "byte " << i;
  }
}

TEST_F(SavedBootSectorReadTest, RefusesWhatHoldsNoWholeSectorAndSaysWhy) {
  // Opening a FIFO for reading normally waits until a writer appears, so this case catches a
  // reader that opens the path before looking at its type.
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"an empty file", File("empty", 0), "it holds only 0 bytes of 512"},
      {"one byte short", File("short", 511), "it holds only 511 bytes of 512"},
      {"a single byte", File("one", 1), "it holds only 1 byte of 512"},
      {"a missing file", (dir_ / "missing").string(), "No such file or directory"},
      {"a missing directory", (dir_ / "no" / "such").string(), "No such file or directory"},
      {"a directory", dir_.string(), "it is not a regular file"},
      {"a FIFO without a writer", fifo, "it is not a regular file"},
      {"a character device", "/dev/null", "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A read that blocked would hang the test: it runs apart, within a bound.
    auto pending = std::async(std::launch::async, [&] { return ReadSavedBootSector(c.path); });
    // The future of std::async waits for its thread when destroyed, so failing here without ending
    // the blocked open would hang the test after all.
    if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Release the blocked open so that the thread can end, then fail.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      pending.wait();
      // With O_NONBLOCK the open fails with -1 instead of waiting when nobody is reading the FIFO,
      // and then there is nothing to close.
      if (writer >= 0) ::close(writer);
      FAIL() << "the read blocked";
    }
    const SavedBootSectorRead read = pending.get();
    EXPECT_FALSE(read.sector.has_value());
    EXPECT_EQ(read.error, c.reason);
  }
}

TEST_F(SavedBootSectorReadTest, AFileWithoutReadPermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  // A full 512 bytes, so that the length cannot be the reason for the refusal.
  const std::string path = File("locked", 512);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const SavedBootSectorRead read = ReadSavedBootSector(path);
  EXPECT_FALSE(read.sector.has_value());
  EXPECT_EQ(read.error, "Permission denied");
}

}  // namespace
}  // namespace torvik
