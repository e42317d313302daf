// The reading of a saved boot sector. The input becomes the file's
// contents: a sector comes back exactly when the file holds 512 bytes or
// more, it is their first 512 bytes, and it counts as valid by its 55 AA
// alone.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "install/saved_boot_sector.h"
#include "disk_format/track_layout.h"

namespace {

using torvik::fuzz::Require;

// One file for the whole run, rewritten for every input. Its name is gone
// as soon as it is made, so that not even a crash leaves it behind; it is
// read through the descriptor's name in /proc.
class InputFile {
 public:
  InputFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/saved_sector_XXXXXX";
    fd_ = ::mkstemp(name.data());
    Require(fd_ >= 0, "a temporary file can be made");
    ::unlink(name.c_str());
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~InputFile() { ::close(fd_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& Fill(const std::uint8_t* data, std::size_t size) {
    Require(::ftruncate(fd_, 0) == 0, "the file can be emptied");
    std::size_t put = 0;
    while (put < size) {
      const ssize_t n = ::pwrite(fd_, data + put, size - put, static_cast<off_t>(put));
      Require(n > 0, "the input can be written");
      put += static_cast<std::size_t>(n);
    }
    return path_;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  const torvik::SavedBootSectorRead read = torvik::ReadSavedBootSector(file.Fill(data, size));

  const bool whole = size >= torvik::kSectorSize;
  Require(read.sector.has_value() == whole, "a sector exactly when the file holds 512 bytes");
  Require(read.error.empty() == whole, "a reason exactly when there is no sector");
  if (!whole) return 0;
  Require(std::equal(read.sector->begin(), read.sector->end(), data),
          "the sector is the file's first 512 bytes");
  const bool signed55AA = data[torvik::kSignatureOffset] == torvik::kBootSignature0 &&
                          data[torvik::kSignatureOffset + 1] == torvik::kBootSignature1;
  Require(torvik::IsValidSavedBootSector(*read.sector) == signed55AA,
          "a saved sector is valid by its 55 AA alone");
  return 0;
}
