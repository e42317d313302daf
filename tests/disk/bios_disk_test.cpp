/*
 * Exercises the retrying sector transfers, the arithmetic of CHS addresses and the decoding of
 * drive parameters and status codes. The transfer tests put a fault-injecting device in front of
 * an in-memory disk, so ReadSectors and WriteSectors meet scripted failures while the injector
 * logs the attempts that reach it. Faults have to be added before the transfer they should hit.
 * The address tests need no device: they walk tables of worked values for the linear mapping and
 * for cylinder bits carried in the sector byte.
 */
#include "disk/bios_disk.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/doubles/fault_device.h"
#include "tests/doubles/memory_device.h"

namespace torvik {
namespace {

// The fields are highest valid numbers, not counts: cylinders 0 to 99, heads 0 to 15, sectors 1 to
// 17, so a cylinder holds 16 * 17 = 272 sectors.
constexpr DiskGeometry SeventeenSectors{.MaxCylinder = 99, .MaxHead = 15, .MaxSector = 17};

struct RetryCase {
  const char* name;
  int failingAttempts;  // attempts 1..n fail
  // One more than failingAttempts while a success is still possible, capped at five when no
  // attempt succeeds.
  int expectedCalls;
  std::uint8_t expectedStatus;
};

// The instantiated suite is named Attempts/RetryPolicy, so the plain TEST further down can use the
// name RetryPolicy without mixing with this fixture.
class RetryPolicy : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryPolicy, ReadStopsAtFirstSuccessOrAfterFiveAttempts) {
  const RetryCase& c = GetParam();
  MemoryDevice disk(SeventeenSectors);
  disk.Sector(0)[0] = 0x5A;
  FaultInjectingDevice faulty(disk);
  // With zero failures no fault is registered and the first attempt goes straight to the memory
  // disk.
  if (c.failingAttempts > 0) {
    faulty.AddFault({.match = {}, .lastAttempt = c.failingAttempts, .status = 0x80});
  }
  // Zeroed beforehand, so 5Ah in the first byte can only have come from the disk.
  std::array<std::uint8_t, 512> buffer{};
  EXPECT_EQ(ReadSectors(faulty, 0x80, 0, 0, 1, 1, buffer), c.expectedStatus) << c.name;
  EXPECT_EQ(faulty.Calls().size(), static_cast<std::size_t>(c.expectedCalls)) << c.name;
  if (c.expectedStatus == 0) {
    EXPECT_EQ(buffer[0], 0x5A) << c.name;
  }
}

TEST_P(RetryPolicy, WriteStopsAtFirstSuccessOrAfterFiveAttempts) {
  const RetryCase& c = GetParam();
  MemoryDevice disk(SeventeenSectors);
  FaultInjectingDevice faulty(disk);
  if (c.failingAttempts > 0) {
    faulty.AddFault({.match = {}, .lastAttempt = c.failingAttempts, .status = 0x80});
  }
  // Three sectors starting at sector 2 of head 0. Sectors count from 1 but Sector() takes a linear
  // index, so the first one written is Sector(1).
  std::vector<std::uint8_t> data(3 * 512, 0xA5);
  EXPECT_EQ(WriteSectors(faulty, 0x80, 0, 0, 2, 3, data), c.expectedStatus) << c.name;
  EXPECT_EQ(faulty.Calls().size(), static_cast<std::size_t>(c.expectedCalls)) << c.name;
  // An injected failure does not touch the disk, so after five failures the sector still holds its
  // initial zero.
  EXPECT_EQ(disk.Sector(1)[0], c.expectedStatus == 0 ? 0xA5 : 0x00) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Attempts, RetryPolicy,
                         ::testing::Values(RetryCase{"success at once", 0, 1, 0x00},
                                           RetryCase{"fails once", 1, 2, 0x00},
                                           RetryCase{"fails four times then succeeds", 4, 5, 0x00},
                                           RetryCase{"always fails", kTransferAttempts, 5, 0x80}),
                         [](const auto& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, so the count is used instead of the spaced case name.
                           return "failing" + std::to_string(info.param.failingAttempts);
                         });

// Two faults with adjoining attempt ranges give 20h for attempts 1 to 4 and 40h for the fifth,
// which tells the last status from the first.
TEST(RetryPolicy, ReturnsStatusOfTheFifthAttemptAndReissuesTheSameRequest) {
  MemoryDevice disk(SeventeenSectors);
  FaultInjectingDevice faulty(disk);
  faulty.AddFault({.match = {}, .firstAttempt = 1, .lastAttempt = 4, .status = 0x20});
  faulty.AddFault({.match = {}, .firstAttempt = 5, .lastAttempt = 5, .status = 0x40});
  std::array<std::uint8_t, 512> buffer{};
  // 12h with C1h addresses cylinder 312h (786), beyond this disk's 99. That does no harm here
  // because a fault answers each of the five attempts before the disk is asked.
  EXPECT_EQ(ReadSectors(faulty, 0x80, 3, 0x12, 0xC1, 1, buffer), 0x40);
  ASSERT_EQ(faulty.Calls().size(), 5u);
  // The packed sector byte must arrive unsplit, and a retry must neither advance the address nor
  // lower the count.
  for (const TransferCall& call : faulty.Calls()) {
    EXPECT_EQ(call.op, TransferOp::Read);
    EXPECT_EQ(call.drive, 0x80);
    EXPECT_EQ(call.head, 3);
    EXPECT_EQ(call.cylinderByte, 0x12);
    EXPECT_EQ(call.sectorByte, 0xC1);
    EXPECT_EQ(call.count, 1);
  }
}

struct LinearCase {
  DiskGeometry geometry;
  std::uint16_t cylinder;
  std::uint8_t head;
  std::uint8_t sector;
  std::uint32_t expected;
};

// The rule is (cylinder * heads + head) * sectors per track + sector - 1. For 2/3/4 with 16 heads
// and 17 sectors that is (32 + 3) * 17 + 3 = 598.
TEST(LinearSector, FollowsTheBiosMapping) {
  constexpr DiskGeometry big{.MaxCylinder = 1023, .MaxHead = 254, .MaxSector = 63};
  constexpr DiskGeometry full{.MaxCylinder = 1023, .MaxHead = 255, .MaxSector = 63};
  const LinearCase cases[] = {
      {big, 0, 0, 1, 0},
      {big, 0, 0, 63, 62},
      {big, 0, 1, 1, 63},
      {big, 1, 0, 1, 255 * 63},
      {SeventeenSectors, 0, 1, 1, 17},
      {SeventeenSectors, 1, 0, 1, 16 * 17},
      {SeventeenSectors, 2, 3, 4, (2 * 16 + 3) * 17 + 3},
      // The largest address of 10-bit cylinders, 256 heads and 63 sectors.
      {full, 1023, 255, 63, 1024u * 256 * 63 - 1},
  };
  for (const LinearCase& c : cases) {
    EXPECT_EQ(LinearSector(c.geometry, c.cylinder, c.head, c.sector), c.expected)
        << "heads " << c.geometry.MaxHead + 1 << ", sectors " << int{c.geometry.MaxSector}
        << ": C/H/S " << c.cylinder << "/" << int{c.head} << "/" << int{c.sector};
  }
}

// Bits 6 and 7 of the sector byte are bits 8 and 9 of the cylinder. C1h is 11 000001 in binary:
// 300h joins 12h to make 312h, and sector 1 remains.
TEST(SectorByte, SplitMovesCylinderBitsOutOfTheSectorByte) {
  struct Case {
    std::uint8_t cylinderByte;
    std::uint8_t sectorByte;
    std::uint16_t cylinder;
    std::uint8_t sector;
  };
  const Case cases[] = {
      {0x12, 0xC1, 0x312, 1},   // cylinder 786
      {0x12, 0x3F, 0x012, 63},  // below 0x40: cylinder unchanged
      {0x00, 0x01, 0, 1},      {0xFF, 0x7F, 0x1FF, 63},
      {0xFE, 0xBF, 0x2FE, 63}, {0xFF, 0xFF, 0x3FF, 63},
  };
  for (const Case& c : cases) {
    // SplitSectorByte changes both arguments in place, so it gets copies, and the cylinder copy is
    // 16 bits wide to take the two extra bits.
    std::uint16_t cylinder = c.cylinderByte;
    std::uint8_t sector = c.sectorByte;
    SplitSectorByte(cylinder, sector);
    EXPECT_EQ(cylinder, c.cylinder)
        << std::hex << "bytes " << int{c.cylinderByte} << " " << int{c.sectorByte};
    EXPECT_EQ(sector, c.sector) << std::hex << "bytes " << int{c.cylinderByte} << " "
                                << int{c.sectorByte};
  }
}

TEST(SectorByte, PackPutsCylinderBitsEightAndNineIntoBitsSixAndSeven) {
  struct Case {
    std::uint16_t cylinder;
    std::uint8_t sector;
    std::uint8_t packed;
  };
  // Cylinder 512 has bit 9 set, which becomes 80h; with sector 17 (11h) that gives 91h. The last
  // row is 1281 = 501h: bit 10 is lost, bit 8 becomes 40h, and sector 5 makes it 45h.
  const Case cases[] = {
      {0, 1, 0x01},
      {255, 63, 0x3F},
      {256, 1, 0x41},
      {0x312, 1, 0xC1},
      {1023, 63, 0xFF},
      {512, 17, 0x91},
      // Past 1023 only ten bits survive: 1024 packs like 0, 1025 like 1.
      {1024, 1, 0x01},
      {1025 + 256, 5, 0x45},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackSectorByte(c.cylinder, c.sector), c.packed)
        << "cylinder " << c.cylinder << " sector " << int{c.sector};
  }
}

TEST(SectorByte, PackThenSplitGivesBackEveryTenBitCylinder) {
  for (std::uint16_t cylinder = 0; cylinder < 1024; ++cylinder) {
    // PackSectorByte returns only the two high cylinder bits, so the low byte is supplied
    // separately. Sector 63 fills all six sector bits, which would expose any overlap with them.
    std::uint16_t back = cylinder & 0xFF;
    std::uint8_t sector = PackSectorByte(cylinder, 63);
    SplitSectorByte(back, sector);
    ASSERT_EQ(back, cylinder);
    ASSERT_EQ(sector, 63);
  }
}

TEST(DriveParameters, DecodesTheRegistersOfFunction08h) {
  struct Case {
    DriveParameterRegisters registers;
    DiskGeometry expected;
  };
  // Registers are listed as status, CH, CL, DH. In the third row CL = BFh gives 200h for the
  // cylinder and 63 for the sector; with CH = 06h the cylinder is 206h = 518.
  const Case cases[] = {
      {{0, 0xFE, 0xFF, 0xFE}, {0x3FE, 254, 63}},
      {{0, 0x63, 0x11, 0x0F}, {99, 15, 17}},
      {{0, 0x06, 0xBF, 0x7F}, {518, 127, 63}},
      // The status is not examined.
      {{0x01, 0x00, 0x00, 0x00}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    MemoryDevice disk(SeventeenSectors);
    FaultInjectingDevice device(disk);
    device.SetDriveParameters(c.registers);
    // Nonzero start values show that the geometry is overwritten even in the row whose status
    // reports an error and whose registers are all zero.
    DiskGeometry geometry{1, 1, 1};
    GetDriveParameters(device, 0x80, geometry);
    EXPECT_EQ(geometry.MaxCylinder, c.expected.MaxCylinder) << std::hex << int{c.registers.cl};
    EXPECT_EQ(geometry.MaxHead, c.expected.MaxHead) << std::hex << int{c.registers.dh};
    EXPECT_EQ(geometry.MaxSector, c.expected.MaxSector) << std::hex << int{c.registers.cl};
    EXPECT_EQ(device.DriveParameterQueries(), 1);
  }
}

TEST(DriveParameters, EncodeIsTheInverseOfDecode) {
  // 1023/255/63 fills every bit the registers offer for cylinder, head and sector, so a field cut
  // short would show in the round trip.
  const DiskGeometry geometries[] = {{0x3FE, 254, 63}, {99, 15, 17}, {1023, 255, 63}, {0, 0, 1}};
  for (const DiskGeometry& g : geometries) {
    const DiskGeometry back = DecodeDriveParameters(EncodeDriveParameters(g));
    EXPECT_EQ(back.MaxCylinder, g.MaxCylinder);
    EXPECT_EQ(back.MaxHead, g.MaxHead);
    EXPECT_EQ(back.MaxSector, g.MaxSector);
  }
}

TEST(StatusText, GivesWordsAndTheHexCode) {
  struct Case {
    std::uint8_t status;
    const char* text;
  };
  // 5Eh stands for the codes without words of their own: they get the general "disk error", still
  // followed by the code as two upper-case hex digits.
  const Case cases[] = {
      {0x00, "no error (00h)"},        {0x01, "invalid request (01h)"},
      {0x03, "write protected (03h)"}, {0x04, "sector not found (04h)"},
      {0x10, "read error (10h)"},      {0xCC, "write fault (CCh)"},
      {0x80, "timeout (80h)"},         {0xAA, "drive not ready (AAh)"},
      {0x5E, "disk error (5Eh)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusText(c.status), c.text) << std::hex << int{c.status};
  }
}

}  // namespace
}  // namespace torvik
