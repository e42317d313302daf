#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "install/whole_file_write.h"

namespace torvik {
namespace {

std::string Failure(const std::string& path, const std::string& step, int error) {
  return "Cannot write " + path + ": " + step + ": " + std::strerror(error);
}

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

// The mode a newly created file gets, or the one the file being replaced
// has, so that replacing it changes nothing but its contents.
mode_t DefaultModeFor(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                           std::optional<unsigned> mode) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary file lies beside the target, so that the rename stays
  // within one file system and replaces the old file in one step.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failure(path, "creating a temporary file", errno);

  auto abandon = [&](const std::string& step) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return Failure(path, step, error);
  };
  if (::fchmod(fd, mode ? static_cast<mode_t>(*mode) : DefaultModeFor(path)) != 0) return abandon("setting its mode");
  if (!WriteAll(fd, bytes.data(), bytes.size())) return abandon("writing");
  if (::fsync(fd) != 0) return abandon("flushing");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(path, "closing", error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(path, "replacing it", error);
  }
  // The new name lasts only once the folder itself is on stable storage.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Failure(path, "opening its folder", errno);
  const int synced = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  if (synced != 0) return Failure(path, "flushing its folder", error);
  return {};
}

}  // namespace torvik
