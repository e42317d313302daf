#pragma once
// Files of an end-to-end test: an image and a folder of its own, removed
// however the test ends, and the bytes of a file.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torvik::e2e {

// An image file of the test's own (a copy of `source`, if given), removed
// however the test ends.
struct TempImage {
  explicit TempImage(const std::string& name, const std::string& source = "")
      : path((std::filesystem::temp_directory_path() /
              ("torvik-e2e-" + std::to_string(getpid()) + "-" + name))
                 .string()) {
    if (!source.empty()) {
      std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    }
  }
  ~TempImage() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;
  std::string path;
};

// A folder of the test's own, removed with all it holds however the test
// ends; its path is empty when it could not be made.
struct TempFolder {
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvik-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path;
};

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace torvik::e2e
