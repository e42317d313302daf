// Image files that are not raw disks: the container formats of emulators,
// which keep a header (or a footer) of their own around the guest's sectors.
// Read as raw, such a header would be taken for the master boot record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace torvik {

struct ContainerFormat {
  std::string_view qemuName;  // the name qemu-img and qemu-nbd know it by: "qcow2", "vpc"
  std::string_view title;     // for messages: "qcow2 (QEMU)", "VHD (Virtual PC)"
};

// The container format of an image, known by the magic bytes QEMU's block
// layer probes, and beside them the footer of a fixed-size VHD, which QEMU
// leaves the user to name. `head` holds the first 512 bytes of the file (or
// all of a shorter one), `tail` its last 512 bytes (empty when the file is
// shorter). Nothing for anything else: a raw disk.
std::optional<ContainerFormat> RecognizeContainer(std::span<const std::uint8_t> head,
                                                  std::span<const std::uint8_t> tail);

}  // namespace torvik
