#pragma once
// Files of an end-to-end test: an image of its own, removed however the
// test ends, beside the shared folder and file helpers.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/temp_folder.h"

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

// The folder and the file reader and writer that every test uses.
using testing::ReadFile;
using testing::WriteFile;
using testing::TempFolder;

}  // namespace torvik::e2e
