#include "install/whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace torvik {
namespace {

// The temporary file lies beside the target under a short fixed name, so
// that a target name of up to 255 bytes still leaves room for it.
constexpr const char* kTemporaryName = ".torvik-XXXXXX";

std::string Step(const std::string& step, int error) { return step + ": " + std::strerror(error); }

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

WholeFileWrite WriteWholeFile(const std::string& file, std::span<const std::uint8_t> bytes,
                              unsigned mode) {
  namespace fs = std::filesystem;
  WholeFileWrite result;
  auto fail = [&](std::string problem) {
    result.problem = std::move(problem);
    return result;
  };
  const fs::path target(file);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Beside the target, so that the rename stays within one file system and
  // replaces the old file in one step.
  std::string temporary = (folder / kTemporaryName).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail(Step("creating a temporary file", errno));

  auto abandon = [&](const std::string& step) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(Step(step, error));
  };
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return abandon("setting its mode");
  if (!WriteAll(fd, bytes.data(), bytes.size())) return abandon("writing");
  if (::fsync(fd) != 0) return abandon("flushing");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail(Step("closing", error));
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail(Step("replacing it", error));
  }
  // From here on the file holds the bytes; what follows only makes the new
  // name last through a power cut.
  result.written = true;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail(Step("opening its folder to flush it", errno));
  const int synced = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  if (synced != 0) return fail(Step("flushing its folder", error));
  return result;
}

}  // namespace torvik
