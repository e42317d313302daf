#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "install/saved_boot_sector.h"

namespace torvik {

namespace {

// Closes the descriptor on every way out.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { ::close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

SavedBootSectorRead ReadSavedBootSector(const std::string& path, const StopQuery& stopRequested) {
  // O_NONBLOCK: a FIFO named here would otherwise hold the open until some
  // writer came along, and the tool would hang on a name the user typed.
  // On a regular file it changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {std::nullopt, std::strerror(errno)};
  const FileCloser closer(fd);

  struct stat status {};
  if (::fstat(fd, &status) != 0) return {std::nullopt, std::strerror(errno)};
  // A directory, a FIFO, a socket or a device holds no saved sector; a
  // device would also give the first sector of some other disk.
  if (!S_ISREG(status.st_mode)) return {std::nullopt, "it is not a regular file"};
  return ReadSavedBootSectorFrom(fd, stopRequested);
}

SavedBootSectorRead ReadSavedBootSectorFrom(int fd, const StopQuery& stopRequested) {
  auto stopping = [&] { return stopRequested && stopRequested(); };
  MbrSector sector{};
  std::size_t got = 0;
  while (got < sector.size()) {
    // Asked before every read as well: a request that came just before it
    // would otherwise interrupt nothing.
    if (stopping()) return {std::nullopt, "the tool was asked to stop", true};
    const ssize_t n = ::read(fd, sector.data() + got, sector.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {std::nullopt, std::strerror(errno)};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sector.size()) {
    return {std::nullopt, "it holds only " + std::to_string(got) + (got == 1 ? " byte" : " bytes") +
                              " of " + std::to_string(sector.size())};
  }
  return {sector, {}};
}

}  // namespace torvik
