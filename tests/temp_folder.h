#pragma once
// Files of a test's own, for every test folder: a temporary folder, the
// bytes of a file read and written, and an image file in a folder of its
// own. Everything is removed however the test ends.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace torvik::testing {

// A folder of the test's own under the temporary directory, removed with
// all it holds however the test ends; its path is empty when it could not
// be made.
struct TempFolder {
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvik-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path path;
};

// The whole file; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the file hold exactly `bytes`; throws when it cannot, so that no
// test goes on with a fixture that was never written.
inline void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// One image file in a folder of its own.
class TempImage {
 public:
  // `sectors` zero sectors (sparse).
  explicit TempImage(std::uint64_t sectors, std::string_view name = "disk.img")
      : path_((folder_.path / name).string()) {
    WriteFile(path_, {});
    Resize(sectors * 512);
  }
  // The file holds `bytes`.
  explicit TempImage(std::span<const std::uint8_t> bytes, std::string_view name = "disk.img")
      : path_((folder_.path / name).string()) {
    WriteFile(path_, bytes);
  }
  // A copy of the file at `source`.
  static TempImage CopyOf(const std::filesystem::path& source, std::string_view name = "disk.img") {
    return TempImage(ReadFile(source), name);
  }
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;

  const std::string& Path() const { return path_; }
  const std::filesystem::path& Folder() const { return folder_.path; }
  std::vector<std::uint8_t> Bytes() const { return ReadFile(path_); }

  void Resize(std::uint64_t bytes) const { std::filesystem::resize_file(path_, bytes); }
  // Reads and writes the file in place, beside the device under test.
  std::vector<std::uint8_t> ReadAt(std::uint64_t offset, std::size_t size) const {
    std::vector<std::uint8_t> data(size);
    const int fd = ::open(path_.c_str(), O_RDONLY);
    const ssize_t got = pread(fd, data.data(), size, static_cast<off_t>(offset));
    ::close(fd);
    data.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return data;
  }
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) const {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    const ssize_t put = pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
    ::close(fd);
    if (put != static_cast<ssize_t>(data.size())) throw std::runtime_error("cannot write " + path_);
  }

 private:
  TempFolder folder_;
  std::string path_;
};

}  // namespace torvik::testing
