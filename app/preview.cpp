#include "app/preview.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "disk/open_disk.h"

namespace torvik {

std::string QemuOptionValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == ',') out += ',';
  }
  return out;
}

std::vector<std::string> PreviewArguments(const std::string& absolutePath,
                                          const DiskGeometry& geometry) {
  // The drive is declared apart from its IDE device so that the device can
  // carry the logical geometry (lcyls/lheads/lsecs), which QEMU hands to its
  // BIOS. snapshot=on sends every write of the guest to a temporary overlay.
  // clang-format off: option and value side by side
  return {
      kQemuProgram,
      "-display", "curses",
      "-nic", "none",
      "-drive", "if=none,id=disk0,format=raw,snapshot=on,file=" + QemuOptionValue(absolutePath),
      "-device", "ide-hd,drive=disk0,bus=ide.0,unit=0,bootindex=0"
                 ",lcyls=" + std::to_string(geometry.MaxCylinder + 1) +
                 ",lheads=" + std::to_string(geometry.MaxHead + 1) +
                 ",lsecs=" + std::to_string(geometry.MaxSector),
  };
  // clang-format on
}

std::string PreviewQuitHint() {
  return "Booting in QEMU on a snapshot (nothing is written). To quit: Esc 2, quit, Enter.\n";
}

std::optional<std::string> PreviewGeometryProblem(const DiskGeometry& geometry) {
  if (geometry.MaxHead + 1 > kQemuMaxHeads) {
    return "QEMU's BIOS cannot show a disk of " + std::to_string(geometry.MaxHead + 1) +
           " heads; give --geometry with at most " + std::to_string(kQemuMaxHeads) + " heads";
  }
  return std::nullopt;
}

std::optional<std::string> FindExecutable(const std::string& name, const std::string& path) {
  std::size_t begin = 0;
  while (begin <= path.size()) {
    const std::size_t end = std::min(path.find(':', begin), path.size());
    const std::string folder = path.substr(begin, end - begin);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      return candidate;
    }
    begin = end + 1;
  }
  return std::nullopt;
}

int RunPreview(const std::string& disk, const std::optional<DiskGeometry>& geometryOverride) {
  // Opened only for its geometry; QEMU opens the disk itself, under its
  // snapshot.
  DiskGeometry geometry;
  {
    DiskOpening opened = OpenDisk(disk, geometryOverride, DiskAccess::ReadOnly);
    if (!opened.device) {
      std::cerr << "torvik: " << opened.error << "\n";
      return 1;
    }
    geometry = opened.device->AddressableGeometry();
  }
  if (const auto problem = PreviewGeometryProblem(geometry)) {
    std::cerr << "torvik: " << *problem << "\n";
    return 1;
  }
  const char* pathVariable = std::getenv("PATH");
  const std::optional<std::string> qemu =
      FindExecutable(kQemuProgram, pathVariable != nullptr ? pathVariable : "/usr/bin:/bin");
  if (!qemu) {
    std::cerr << "torvik: " << kQemuProgram << " was not found; install the Debian package "
              << kQemuPackage << " (apt-get install " << kQemuPackage << ")\n";
    return 1;
  }

  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(disk, ignored).string();
  const std::vector<std::string> arguments = PreviewArguments(absolute, geometry);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::cout << PreviewQuitHint() << std::flush;
  execv(qemu->c_str(), argv.data());
  std::cerr << "torvik: cannot start " << *qemu << ": " << std::strerror(errno) << "\n";
  return 1;
}

}  // namespace torvik
