#include "app/preview.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/console_output.h"
#include "disk/nbd_device.h"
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

std::vector<std::string> PreviewArguments(const std::string& file, const DiskGeometry& geometry,
                                          const std::string& format) {
  // The drive is declared apart from its IDE device so that the device can
  // carry the logical geometry (lcyls/lheads/lsecs), which QEMU hands to its
  // BIOS. snapshot=on sends every write of the guest to a temporary overlay.
  // clang-format off: option and value side by side
  return {
      kQemuProgram,
      "-display",
      "curses",
      "-nic",
      "none",
      "-drive",
      "if=none,id=disk0,format=" + format + ",snapshot=on,file=" + QemuOptionValue(file),
      "-device",
      "ide-hd,drive=disk0,bus=ide.0,unit=0,bootindex=0"
      ",lcyls=" +
          std::to_string(geometry.MaxCylinder + 1) + ",lheads=" +
          std::to_string(geometry.MaxHead + 1) + ",lsecs=" + std::to_string(geometry.MaxSector),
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

int RunPreview(const std::string& disk, const std::optional<DiskGeometry>& geometryOverride) {
  // Opened only for its geometry; QEMU opens the disk itself, under its
  // snapshot.
  // A container's server ends with the device, before QEMU takes the
  // image's lock.
  DiskGeometry geometry;
  std::string format;
  {
    DiskOpening opened = OpenDisk(disk, geometryOverride, DiskAccess::ReadOnly);
    if (!opened.device) {
      PrintError(opened.error);
      return 1;
    }
    geometry = opened.device->AddressableGeometry();
    format = opened.device->QemuFormat();
  }
  if (const auto problem = PreviewGeometryProblem(geometry)) {
    PrintError(*problem);
    return 1;
  }
  const std::optional<std::string> qemu = FindProgram(kQemuProgram);
  if (!qemu) {
    PrintError(std::string(kQemuProgram) + " was not found; install the Debian package " +
               kQemuPackage + " (apt-get install " + kQemuPackage + ")");
    return 1;
  }

  std::error_code ignored;
  const std::string file =
      IsNbdUri(disk) ? disk : std::filesystem::absolute(disk, ignored).string();
  const std::vector<std::string> arguments = PreviewArguments(file, geometry, format);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  PrintOut(PreviewQuitHint());
  execv(qemu->c_str(), argv.data());
  PrintError("cannot start " + *qemu + ": " + std::strerror(errno));
  return 1;
}

}  // namespace torvik
