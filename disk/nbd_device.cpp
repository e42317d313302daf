#include "disk/nbd_device.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "disk/executable_search.h"
#include "disk/geometry.h"
#include "disk/nbd_library.h"

namespace torvik {

namespace {

constexpr const char* kServerProgram = "qemu-nbd";
constexpr const char* kServerPackage = "qemu-utils";

std::string Failure(const std::string& name, const std::string& reason) {
  return "Cannot open " + name + ": " + reason;
}

// libnbd's words for the last failure of this thread.
std::string LibraryError(const NbdLibrary& nbd) {
  const char* text = nbd.getError();
  return text != nullptr && *text != '\0' ? text : "the NBD connection failed";
}

// What qemu-nbd writes to its standard error lands in a file of memory
// rather than on the terminal the screen draws on; its first lines say
// why the server did not start.
class ServerMessages {
 public:
  ServerMessages() : fd_(memfd_create("qemu-nbd-messages", 0)) {}
  ~ServerMessages() {
    if (fd_ >= 0) ::close(fd_);
  }
  ServerMessages(const ServerMessages&) = delete;
  ServerMessages& operator=(const ServerMessages&) = delete;

  // Runs `start` with standard error turned to this file, so that the
  // child started there keeps it as its own.
  template <typename Start>
  int WhileCapturing(Start start) {
    const int saved = fd_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved >= 0) dup2(fd_, STDERR_FILENO);
    const int result = start();
    const int error = errno;
    if (saved >= 0) {
      dup2(saved, STDERR_FILENO);
      ::close(saved);
    }
    errno = error;
    return result;
  }

  // The first line the server wrote, without its program name.
  std::string FirstLine() const {
    std::array<char, 1024> text{};
    const ssize_t got = fd_ >= 0 ? pread(fd_, text.data(), text.size() - 1, 0) : -1;
    if (got <= 0) return "";
    std::string line(text.data(), static_cast<std::size_t>(got));
    line = line.substr(0, line.find('\n'));
    const std::string prefix = std::string(kServerProgram) + ": ";
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    return line;
  }

 private:
  int fd_;
};

// QEMU refuses an image whose lock another QEMU process holds with "...
// '/path': Failed to get "write" lock" (or a shared one): those last words,
// or nothing for any other failure.
std::optional<std::string> LockRefusal(const std::string& message) {
  if (message.find("lock") == std::string::npos) return std::nullopt;
  const std::size_t colon = message.rfind(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

}  // namespace

bool IsNbdUri(const std::string& name) {
  for (const char* scheme : {"nbd://", "nbd+unix://", "nbds://", "nbds+unix://"}) {
    if (name.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

NbdDevice::NbdDevice(const NbdLibrary& nbd, nbd_handle* handle, std::string name,
                     std::string qemuFormat, bool readOnly)
    : nbd_(nbd), handle_(handle), name_(std::move(name)), qemuFormat_(std::move(qemuFormat)) {
  readOnly_ = readOnly;
}

// Closing the handle ends a server this process started.
NbdDevice::~NbdDevice() {
  nbd_.close(handle_);
  if (probeCopy_ >= 0) ::close(probeCopy_);
}

std::unique_ptr<NbdDevice> NbdDevice::Create(const std::string& name, std::string qemuFormat,
                                             bool readOnly, std::string& error) {
  std::string why;
  const NbdLibrary* nbd = LoadNbdLibrary(why);
  if (nbd == nullptr) {
    error = Failure(name, "NBD disks need libnbd (Debian package " +
                              std::string(kNbdLibraryPackage) + "): " + why);
    return nullptr;
  }
  nbd_handle* handle = nbd->create();
  if (handle == nullptr) {
    error = Failure(name, LibraryError(*nbd));
    return nullptr;
  }
  return std::unique_ptr<NbdDevice>(
      new NbdDevice(*nbd, handle, name, std::move(qemuFormat), readOnly));
}

NbdOpening NbdDevice::ServeImage(const std::string& path, const ContainerFormat& format,
                                 bool readOnly, std::optional<DiskGeometry> geometryOverride) {
  const std::string title = "a " + std::string(format.title) + " image";
  const std::optional<std::string> server = FindProgram(kServerProgram);
  if (!server) {
    return {nullptr, Failure(path, "is " + title + ", which is opened through " + kServerProgram +
                                       "; install the Debian package " + kServerPackage +
                                       " (apt-get install " + kServerPackage + ")")};
  }
  std::string error;
  std::unique_ptr<NbdDevice> device = Create(path, std::string(format.qemuName), readOnly, error);
  if (!device) return {nullptr, error};

  // The format is named, never probed: a guest that wrote a qcow2 header
  // into a raw disk must not turn it into another image. An absolute path
  // keeps QEMU from reading a protocol ("nbd:", "json:") out of the name.
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(path, ignored).string();
  std::vector<std::string> arguments;
  // In a session of its own the server gets none of the terminal's signals
  // (Ctrl-C, Ctrl-Z, a hang-up): it ends when the tool closes the
  // connection, never between two writes of an installation. setsid execs
  // it in the same process, which socket activation requires.
  if (const auto setsid = FindProgram("setsid")) arguments.push_back(*setsid);
  arguments.insert(arguments.end(), {*server, "--format", std::string(format.qemuName)});
  if (readOnly) arguments.emplace_back("--read-only");
  arguments.emplace_back("--");
  arguments.push_back(absolute);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  ServerMessages messages;
  const int connected = messages.WhileCapturing(
      [&] { return device->nbd_.connectSocketActivation(device->handle_, argv.data()); });
  if (connected != 0) {
    const std::string said = messages.FirstLine();
    if (const auto lock = LockRefusal(said)) {
      return {nullptr,
              Failure(path, "in use: another QEMU process holds the image (" + *lock + ")")};
    }
    return {nullptr, Failure(path, kServerProgram + std::string(" could not open ") + title + ": " +
                                       (said.empty() ? LibraryError(device->nbd_) : said))};
  }
  if (const auto problem = device->Settle(geometryOverride)) {
    return {nullptr, Failure(path, *problem)};
  }
  return {std::move(device), ""};
}

NbdOpening NbdDevice::Connect(const std::string& uri, bool readOnly,
                              std::optional<DiskGeometry> geometryOverride) {
  std::string error;
  std::unique_ptr<NbdDevice> device = Create(uri, "raw", readOnly, error);
  if (!device) return {nullptr, error};
  if (device->nbd_.connectUri(device->handle_, uri.c_str()) != 0) {
    return {nullptr, Failure(uri, LibraryError(device->nbd_))};
  }
  if (device->nbd_.isReadOnly(device->handle_) == 1) device->readOnly_ = true;
  if (const auto problem = device->Settle(geometryOverride)) {
    return {nullptr, Failure(uri, *problem)};
  }
  return {std::move(device), ""};
}

std::optional<std::string> NbdDevice::Settle(std::optional<DiskGeometry> geometryOverride) {
  const std::int64_t bytes = nbd_.getSize(handle_);
  if (bytes < 0) return LibraryError(nbd_);
  totalSectors_ = static_cast<std::uint64_t>(bytes) / kSectorSize;
  canFlush_ = nbd_.canFlush(handle_) == 1;
  canFua_ = nbd_.canFua(handle_) == 1;
  BiosDriveGeometry geometry;
  if (geometryOverride) {
    geometry = BiosGeometryForOverride(*geometryOverride);
  } else {
    std::array<std::uint8_t, kSectorSize> sector1{};
    if (totalSectors_ > 0 && nbd_.pread(handle_, sector1.data(), sector1.size(), 0, 0) != 0) {
      return "reading sector 1 failed: " + LibraryError(nbd_);
    }
    if (totalSectors_ > 0) firstSector_.Keep(sector1);
    // As for an image file, a trailing partial sector counts as a whole one.
    geometry = BiosGeometryForImage(
        sector1, (static_cast<std::uint64_t>(bytes) + kSectorSize - 1) / kSectorSize);
  }
  parameters_ = geometry.reported;
  addressable_ = geometry.addressable;
  return std::nullopt;
}

bool NbdDevice::KeptSectorHolds() const {
  const int fd = nbd_.aioGetFd(handle_);
  pollfd socket{fd, POLLIN, 0};
  return fd >= 0 && poll(&socket, 1, 0) == 0;
}

std::uint8_t NbdDevice::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  if (nbd_.pread(handle_, bytes.data(), bytes.size(), offset, 0) != 0) {
    return BiosStatus::kReadFailed;
  }
  return BiosStatus::kSuccess;
}

std::uint8_t NbdDevice::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  // Success promises the sectors reached stable storage: the server flushes
  // them (or writes them through, where it offers only that) before it
  // answers.
  const std::uint32_t flags = !canFlush_ && canFua_ ? LIBNBD_CMD_FLAG_FUA : 0;
  if (nbd_.pwrite(handle_, bytes.data(), bytes.size(), offset, flags) != 0) {
    return BiosStatus::kWriteFailed;
  }
  if (canFlush_ && nbd_.flush(handle_, 0) != 0) return BiosStatus::kWriteFailed;
  return BiosStatus::kSuccess;
}

std::string NbdDevice::ProbePath() {
  if (probeCopy_ < 0) {
    const int copy = memfd_create("torvik-probe", MFD_CLOEXEC);
    const std::uint64_t size = totalSectors_ * kSectorSize;
    bool copied = copy >= 0 && ftruncate(copy, static_cast<off_t>(size)) == 0;
    // The head, then the tail where it lies beyond the head.
    const std::uint64_t headBytes = std::min(size, kProbedBytes);
    const std::uint64_t tailStart = std::max(headBytes, size - std::min(size, kProbedBytes));
    std::vector<std::uint8_t> data(kProbedBytes);
    for (const auto& [start, length] :
         {std::pair{std::uint64_t{0}, headBytes}, std::pair{tailStart, size - tailStart}}) {
      if (!copied || length == 0) continue;
      copied = nbd_.pread(handle_, data.data(), length, start, 0) == 0 &&
               pwrite(copy, data.data(), length, static_cast<off_t>(start)) ==
                   static_cast<ssize_t>(length);
    }
    if (!copied) {
      if (copy >= 0) ::close(copy);
      return "";
    }
    probeCopy_ = copy;
  }
  // Through the process's own entry, which another process may open too.
  return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(probeCopy_);
}

}  // namespace torvik
