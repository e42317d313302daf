// A temporary folder holding one raw image file, removed with the fixture.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace torvik::testing {

class TempImage {
 public:
  // path_ is built from folder_, which therefore has to be declared before it. Sizes are given in
  // sectors of 512 bytes: 8192 sectors make a file of 4 MiB.
  explicit TempImage(std::uint64_t sectors) : path_((folder_.path / "disk.img").string()) {
    Resize(sectors * 512);
  }
  // A copy would share the folder with an object that removes it at its end.
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;

  const std::string& Path() const { return path_; }
  const std::filesystem::path& Folder() const { return folder_.path; }

  // resize_file needs an existing file, hence EnsureExists first. Bytes gained by growing read as
  // zero.
  void Resize(std::uint64_t bytes) { std::filesystem::resize_file(EnsureExists(), bytes); }

  // Reads and writes the file directly, beside the device under test.
  std::vector<std::uint8_t> ReadAt(std::uint64_t offset, std::size_t size) const {
    std::vector<std::uint8_t> data(size);
    const int fd = ::open(path_.c_str(), O_RDONLY);
    const ssize_t got = pread(fd, data.data(), size, static_cast<off_t>(offset));
    ::close(fd);
    // A read past the end of the file comes back shorter than asked, and a failed one comes back
    // empty, so a comparison with the expected bytes fails.
    data.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return data;
  }
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) const {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    const ssize_t put = pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
    ::close(fd);
    // A short or failed write ends the whole test program, since a test going on with
    // half-prepared data would mislead.
    if (put != static_cast<ssize_t>(data.size())) std::abort();
  }

 private:
  const std::string& EnsureExists() {
    if (!std::filesystem::exists(path_)) {
      const int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY, 0644);
      ::close(fd);
    }
    return path_;
  }

  TempFolder folder_;
  std::string path_;
};

}  // namespace torvik::testing
