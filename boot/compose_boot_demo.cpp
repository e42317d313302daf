// compose_boot_demo IN OUT: copies the disk image IN to OUT with the boot
// manager put on OUT's first track, so that its menu can be watched under
// QEMU. Exit code 0 on success, 1 on any error (said on stderr).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "boot/demo_install.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compose_boot_demo IN.img OUT.img\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::uint8_t> image;
  if (in) image.assign(std::istreambuf_iterator<char>(in), {});
  // The menu program needs sectors 2 to 4 and the partitions lie behind them.
  if (in.bad() || image.size() < 4 * 512) {
    std::fprintf(stderr, "compose_boot_demo: cannot read a disk image from %s\n", argv[1]);
    return 1;
  }
  const auto track =
      torvik::ComposeInstalledTrack(std::span<const std::uint8_t, 512>(image.data(), 512));
  if (track.entries == 0) {
    std::fprintf(stderr, "compose_boot_demo: %s has no bootable partition\n", argv[1]);
    return 1;
  }
  std::copy(track.mbr.begin(), track.mbr.end(), image.begin());
  std::copy(track.program.begin(), track.program.end(), image.begin() + 512);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "compose_boot_demo: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
