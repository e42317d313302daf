#!/usr/bin/env bash
# Installs what the build and the tests need, from Debian's packages.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libncurses-dev          # the terminal driver (ncursesw)
  libgtest-dev libgmock-dev
  nasm                    # assembles the two boot programs
  qemu-system-x86 qemu-utils seabios   # boots them under a real PC BIOS; qemu-nbd serves qcow2, VHD...
  libnbd-dev              # talks to qemu-nbd and to NBD servers
  libblkid-dev            # tells what a disk holds before anything is installed on it
  fdisk dosfstools exfatprogs ntfs-3g cryptsetup-bin   # make the disks of other kinds the tests refuse
  libunicorn-dev          # runs them instruction by instruction with hooked BIOS calls
  jq                      # reads the JSON listing in end-to-end tests
  nlohmann-json3-dev      # reads the JSON document that apply takes back
  fdisk                   # sfdisk partitions the images of the command tests
  dpkg-dev file           # cpack -G DEB: dpkg-shlibdeps finds the library packages
  man-db groff-base       # the manual page is checked for warnings
  tmux                    # drives the real binary in end-to-end tests
  strace                  # counts the disk reads of the real binary at start-up
  fdisk                   # sfdisk lays out test disks as Linux users make them; cfdisk is the benchmark's reference
  lintian                 # checks the Debian package
  locales                 # sources to build a Latin-1 locale for the test of an 8-bit terminal
  clang-format-14         # scripts/check-format.sh, the first step of the tests
  clang-14 libclang-rt-14-dev          # libFuzzer and the sanitizers of the fuzz targets
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
