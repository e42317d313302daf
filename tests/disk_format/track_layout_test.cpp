/*
 * Checks how the first track of a disk is read: whether the boot menu is installed, whether a
 * saved boot sector is usable, and where the slots and menu lines lie. The state comes from sector
 * 1 and the program sectors together, neither being enough alone. The tests build these sectors in
 * memory, and most offsets are written as plain numbers, so a changed layout constant shows up as
 * a failure. The byte order helpers are checked at the end.
 */
#include "disk_format/track_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "disk_format/bytes.h"

namespace torvik {
namespace {

// Installed takes the menu's first two bytes and, in sector 1, the loader's
// message and 0x55 0xAA, never its code: a loader of another build counts.
// The menu beside any other sector 1 is an installation that stopped.
TEST(InstallationState, MenuSignatureAndTheLoadersMessageDecide) {
  // The kinds of sector 1 a case can ask for. The loop below turns each into bytes, and only the
  // first two carry both the unchanged message and the signature.
  enum class Sector1 {
    OurLoader,
    OtherBuildsLoader,
    Foreign,
    MessageWithoutSignature,
    MessageChanged
  };
  struct Case {
    Sector1 sector1;
    std::uint8_t byte0;
    std::uint8_t byte1;
    bool fillRest;  // bytes 2..1535 of the program 0xFF, to show they are ignored
    InstallationState state;
  };
  using enum InstallationState;
  // The program's first two bytes decide first: without 0xB8 0x03 the state is NotInstalled, even
  // beside a proper loader. With them, sector 1 chooses between Installed and Interrupted.
  const Case cases[] = {
      {Sector1::OurLoader, 0xB8, 0x03, false, Installed},
      {Sector1::OurLoader, 0xB8, 0x03, true, Installed},
      {Sector1::OtherBuildsLoader, 0xB8, 0x03, true, Installed},
      {Sector1::Foreign, 0xB8, 0x03, false, Interrupted},
      {Sector1::MessageWithoutSignature, 0xB8, 0x03, false, Interrupted},
      {Sector1::MessageChanged, 0xB8, 0x03, false, Interrupted},
      {Sector1::OurLoader, 0xB8, 0x00, false, NotInstalled},
      {Sector1::OurLoader, 0x03, 0xB8, false, NotInstalled},
      {Sector1::Foreign, 0x00, 0x03, false, NotInstalled},
      {Sector1::Foreign, 0x00, 0x00, true, NotInstalled},
  };
  for (const Case& c : cases) {
    MbrSector mbr{};
    if (c.sector1 == Sector1::Foreign) {
      mbr.fill(0x33);  // code and text of another master boot record
    } else {
      // Our own loader's code is left at zero here and the other build's is 0x90. Both must count
      // as installed, which shows that the code bytes are not compared. The fill has to come
      // before the message, or it would wipe it out.
      if (c.sector1 == Sector1::OtherBuildsLoader) mbr.fill(0x90);
      std::ranges::copy(kLoaderMessage, mbr.begin() + kLoaderMessageOffset);
    }
    // Flips a single bit in one byte of the message, enough to make the loader unknown.
    if (c.sector1 == Sector1::MessageChanged) mbr[kLoaderMessageOffset + 5] ^= 0x20;
    // A foreign sector gets the signature too, so it is the missing message that makes it foreign.
    if (c.sector1 != Sector1::MessageWithoutSignature) {
      mbr[kSignatureOffset] = kBootSignature0;
      mbr[kSignatureOffset + 1] = kBootSignature1;
    }
    ProgramSectors program{};
    // Filled before bytes 0 and 1 are set, since the fill covers them as well.
    if (c.fillRest) program.fill(0xFF);
    program[0] = c.byte0;
    program[1] = c.byte1;
    EXPECT_EQ(InstallationStateOf(mbr, program), c.state)
        << std::hex << "sector 1 kind " << static_cast<int>(c.sector1) << ", bytes " << int(c.byte0)
        << " " << int(c.byte1) << " rest " << c.fillRest;
    // The short form is true for Installed alone; an interrupted installation counts as not
    // installed.
    EXPECT_EQ(IsInstalled(mbr, program), c.state == Installed);
  }
}

TEST(SavedBootSector, ValidOnlyWith55AAAtTheEnd) {
  struct Case {
    std::uint8_t byte510;
    std::uint8_t byte511;
    bool valid;
  };
  // Both bytes and their order matter: 0xAA 0x55 is refused.
  const Case cases[] = {
      {0x55, 0xAA, true},
      {0xAA, 0x55, false},
      {0x55, 0x00, false},
      {0x00, 0xAA, false},
  };
  for (const Case& c : cases) {
    MbrSector sector{};
    sector[510] = c.byte510;
    sector[511] = c.byte511;
    EXPECT_EQ(IsValidSavedBootSector(sector), c.valid)
        << std::hex << int(c.byte510) << " " << int(c.byte511);
  }
  // Nothing but the signature is judged: a sector that is zero except for its first byte and the
  // last two is still valid.
  MbrSector zeroBodySigned{};
  zeroBodySigned[510] = 0x55;
  zeroBodySigned[511] = 0xAA;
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

// Writes through the mutable view and reads through the const one, then at the plain offset, so
// both views cannot be wrong in the same way. Partition slot 3 is at 0x1BE + 2 * 16 = 0x1DE.
TEST(TrackAccessors, ConstAndMutableViewsAgree) {
  MbrSector mbr{};
  BootEntrySlot(mbr, 3)[kEntryType] = 0x07;
  PartitionSlot(mbr, 3)[kEntryBootFlag] = 0x80;
  const MbrSector& view = mbr;
  EXPECT_EQ(BootEntrySlot(view, 3)[kEntryType], 0x07);
  EXPECT_EQ(view[0x0EE + 3 * 16 + 4], 0x07);
  EXPECT_EQ(PartitionSlot(view, 3)[0], 0x80);
  EXPECT_EQ(view[0x1DE], 0x80);
}

TEST(LittleEndian, LoadsAndStoresLowByteFirst) {
  std::uint8_t bytes[8] = {};
  // Stored at offset 2 so that the untouched bytes on both sides, 1 and 6, can show a write that
  // is too wide.
  Store32(bytes, 2, 0x12345678u);
  EXPECT_EQ(bytes[2], 0x78);
  EXPECT_EQ(bytes[3], 0x56);
  EXPECT_EQ(bytes[4], 0x34);
  EXPECT_EQ(bytes[5], 0x12);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(Load32(bytes, 2), 0x12345678u);
  EXPECT_EQ(Load16(bytes, 2), 0x5678u);
  Store16(bytes, 6, 0xBEEF);
  EXPECT_EQ(bytes[6], 0xEF);
  EXPECT_EQ(bytes[7], 0xBE);
  // With the top bit of every byte set, a sign carried over while the bytes are joined would show.
  Store32(bytes, 0, 0xFFFFFFFFu);
  EXPECT_EQ(Load32(bytes, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace torvik
