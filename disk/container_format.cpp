#include "disk/container_format.h"

#include <algorithm>
#include <string_view>

namespace torvik {

namespace {

bool HasAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  return bytes.size() >= offset + magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<long>(offset),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

using namespace std::string_view_literals;

constexpr ContainerFormat kVhd{"vpc", "VHD (Virtual PC)"};
constexpr ContainerFormat kVmdk{"vmdk", "VMDK (VMware)"};

struct Signature {
  std::size_t offset;
  std::string_view magic;
  ContainerFormat format;
};

// Magic bytes at fixed offsets of the first sector. qcow's version word
// (bytes 4-7, big-endian) tells the first format from its successor.
constexpr Signature kHeadSignatures[] = {
    {0, "QFI\xFB\0\0\0\x01"sv, {"qcow", "qcow (QEMU, version 1)"}},
    {0, "QFI\xFB"sv, {"qcow2", "qcow2 (QEMU)"}},
    {0, "QED\0"sv, {"qed", "QED (QEMU)"}},
    {0x40, "\x7F\x10\xDA\xBE"sv, {"vdi", "VDI (VirtualBox)"}},
    {0, "KDMV"sv, kVmdk},
    {0, "COWD"sv, kVmdk},
    {0, "# Disk DescriptorFile"sv, kVmdk},
    {0, "conectix"sv, kVhd},
    {0, "vhdxfile"sv, {"vhdx", "VHDX (Hyper-V)"}},
    {0, "WithoutFreeSpace"sv, {"parallels", "Parallels"}},
    {0, "WithouFreSpacExt"sv, {"parallels", "Parallels"}},
};

// A fixed-size VHD is the guest's sectors followed by a 512-byte footer;
// a dynamic one keeps a copy of that footer in its first sector as well
// (found above).
constexpr std::string_view kVhdFooterCookie = "conectix";

}  // namespace

std::optional<ContainerFormat> RecognizeContainer(std::span<const std::uint8_t> head,
                                                  std::span<const std::uint8_t> tail) {
  for (const Signature& signature : kHeadSignatures) {
    if (HasAt(head, signature.offset, signature.magic)) return signature.format;
  }
  if (HasAt(tail, 0, kVhdFooterCookie)) return kVhd;
  return std::nullopt;
}

}  // namespace torvik
