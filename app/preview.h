#pragma once
// torvik --preview DISK: the disk's boot menu as a PC would start it, in
// QEMU on a snapshot (nothing reaches the disk), drawn with curses in the
// same terminal. QEMU's BIOS is handed the geometry the tool itself uses
// for the disk, so the menu addresses the same sectors the tool showed.

#include <optional>
#include <string>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/executable_search.h"

namespace torvik {

inline constexpr const char* kQemuProgram = "qemu-system-i386";
inline constexpr const char* kQemuPackage = "qemu-system-x86";

// QEMU's BIOS takes at most 255 heads as a logical geometry.
inline constexpr int kQemuMaxHeads = 255;

// A path as the value of a QEMU option: its commas doubled, so that a
// comma in a file name cannot start an option of its own.
std::string QemuOptionValue(const std::string& text);

// The argument vector, program name first. `file` is an absolute path,
// which begins with '/' so that QEMU reads no protocol prefix ("nbd:",
// "json:") out of it, or an NBD URI the user gave; QEMU opens it in
// `format` ("raw", "qcow2", "vpc"...). `geometry` is the one the tool
// addresses (cylinders, heads, sectors).
std::vector<std::string> PreviewArguments(const std::string& file, const DiskGeometry& geometry,
                                          const std::string& format = "raw");

// The one line printed before QEMU takes over the terminal.
std::string PreviewQuitHint();

// Why the preview cannot show `geometry` as it is, or nothing.
std::optional<std::string> PreviewGeometryProblem(const DiskGeometry& geometry);

// Opens the disk read-only for its geometry and format, prints the quit hint and
// replaces the process with QEMU. Returns only on failure: the exit code,
// after the error is written to standard error.
int RunPreview(const std::string& disk, const std::optional<DiskGeometry>& geometryOverride);

}  // namespace torvik
