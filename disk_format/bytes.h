/*
 * Builds and splits 16- and 32-bit values one byte at a time, lowest byte first, so neither the
 * host's byte order nor the alignment of the offset matters. Bounds are checked by assert alone,
 * so callers must ensure that the offset plus the width fits.
 */
#pragma once
// Little-endian loads and stores over byte spans, so that no code casts a
// buffer to a packed struct.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace torvik {

inline std::uint16_t Load16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  assert(offset + 2 <= bytes.size());
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t Load32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  assert(offset + 4 <= bytes.size());
  // Widened before shifting, because a promoted int would run into its sign bit at 24.
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline void Store16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  assert(offset + 2 <= bytes.size());
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Store32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  assert(offset + 4 <= bytes.size());
  for (std::size_t i = 0; i < 4; ++i) {
    // 0x12345678 is stored as 78 56 34 12.
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace torvik
