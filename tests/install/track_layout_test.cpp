/*
 * Pins the byte layout of the boot sector and the program sectors on buffers in memory, with no
 * disk involved. The two signature checks are tried with right, swapped and half-right bytes. The
 * slot and line accessors are measured as distances from the start of their buffer and compared
 * with literal offsets, so a changed layout constant fails here instead of agreeing with itself.
 * The little-endian helpers are checked byte by byte.
 */
#include "install/track_layout.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "install/bytes.h"

namespace torvik {
namespace {

TEST(InstalledSignature, OnlyTheFirstTwoBytesDecide) {
  struct Case {
    std::uint8_t byte0;
    std::uint8_t byte1;
    bool fillRest;  // fill bytes 2..1535 with 0xFF to show they are ignored
    bool installed;
  };
  // The swapped pair 03 B8 must fail, so the order counts as well as the values.
  const Case cases[] = {
      {0xB8, 0x03, false, true},  {0xB8, 0x03, true, true},   {0xB8, 0x00, false, false},
      {0x03, 0xB8, false, false}, {0x00, 0x03, false, false}, {0x00, 0x00, true, false},
  };
  for (const Case& c : cases) {
    ProgramSectors program{};
    // The fill has to come before the two deciding bytes, or it would overwrite them.
    if (c.fillRest) program.fill(0xFF);
    program[0] = c.byte0;
    program[1] = c.byte1;
    EXPECT_EQ(IsInstalled(program), c.installed)
        << std::hex << "bytes " << int(c.byte0) << " " << int(c.byte1) << " rest "
        << c.fillRest;
  }
}

TEST(SavedBootSector, ValidOnlyWith55AAAtTheEnd) {
  struct Case {
    std::uint8_t byte510;
    std::uint8_t byte511;
    bool valid;
  };
  const Case cases[] = {
      {0x55, 0xAA, true}, {0xAA, 0x55, false}, {0x55, 0x00, false}, {0x00, 0xAA, false},
  };
  for (const Case& c : cases) {
    MbrSector sector{};
    sector[510] = c.byte510;
    sector[511] = c.byte511;
    EXPECT_EQ(IsValidSavedBootSector(sector), c.valid)
        << std::hex << int(c.byte510) << " " << int(c.byte511);
  }
  MbrSector zeroBodySigned{};
  zeroBodySigned[510] = 0x55;
  zeroBodySigned[511] = 0xAA;
  // A nonzero byte in the body makes no difference to a sector that ends in 55 AA.
  zeroBodySigned[0] = 0xFF;
  EXPECT_TRUE(IsValidSavedBootSector(zeroBodySigned));
}

// The accessors must land on the offsets that the boot programs and other
// tools rely on; the numbers here are written out independently.
TEST(TrackAccessors, ReachTheFixedOffsets) {
  MbrSector mbr{};
  ProgramSectors program{};
  struct Case {
    const char* what;
    std::ptrdiff_t actual;
    std::ptrdiff_t expected;
  };
  const Case cases[] = {
      {"boot entry slot 0", BootEntrySlot(mbr, 0).data() - mbr.data(), 0x0EE},
      {"boot entry slot 12", BootEntrySlot(mbr, 12).data() - mbr.data(), 0x1AE},
      {"partition slot 1", PartitionSlot(mbr, 1).data() - mbr.data(), 0x1BE},
      {"partition slot 2", PartitionSlot(mbr, 2).data() - mbr.data(), 0x1CE},
      {"partition slot 4", PartitionSlot(mbr, 4).data() - mbr.data(), 0x1EE},
      {"menu line 0", MenuLine(program, 0).data() - program.data(), 0x281},
      {"menu line 1", MenuLine(program, 1).data() - program.data(), 0x2B1},
      {"menu line 14", MenuLine(program, 14).data() - program.data(), 0x521},
      {"menu line 15", MenuLine(program, 15).data() - program.data(), 0x551},
      {"end of menu line 15", MenuLine(program, 15).data() + 48 - program.data(), 0x581},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(TrackAccessors, ConstAndMutableViewsAgree) {
  MbrSector mbr{};
  BootEntrySlot(mbr, 3)[kEntryType] = 0x07;
  PartitionSlot(mbr, 3)[kEntryBootFlag] = 0x80;
  // Reading through a const reference selects the const accessors, while the raw indexes check
  // both views against the buffer itself.
  const MbrSector& view = mbr;
  EXPECT_EQ(BootEntrySlot(view, 3)[kEntryType], 0x07);
  EXPECT_EQ(view[0x0EE + 3 * 16 + 4], 0x07);
  EXPECT_EQ(PartitionSlot(view, 3)[0], 0x80);
  EXPECT_EQ(view[0x1DE], 0x80);
}

TEST(LittleEndian, LoadsAndStoresLowByteFirst) {
  std::uint8_t bytes[8] = {};
  Store32(bytes, 2, 0x12345678u);
  EXPECT_EQ(bytes[2], 0x78);
  EXPECT_EQ(bytes[3], 0x56);
  EXPECT_EQ(bytes[4], 0x34);
  EXPECT_EQ(bytes[5], 0x12);
  // The neighbours on both sides stay zero: a 32-bit store at offset 2 touches bytes 2 to 5 only.
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(Load32(bytes, 2), 0x12345678u);
  EXPECT_EQ(Load16(bytes, 2), 0x5678u);
  Store16(bytes, 6, 0xBEEF);
  EXPECT_EQ(bytes[6], 0xEF);
  EXPECT_EQ(bytes[7], 0xBE);
  // With all bits set, a load that sign-extended a byte or lost a high one would give another
  // value.
  Store32(bytes, 0, 0xFFFFFFFFu);
  EXPECT_EQ(Load32(bytes, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace torvik
