/*
 * Checks how BIOS drive parameters are derived from a disk's first sector and its size, and how a
 * geometry written as cylinders/heads/sectors is read. Sector1 builds small partition tables whose
 * end head and end sector suggest heads and sectors per track to BiosParametersForImage; the
 * answers are compared as raw register values. The block device variant runs on an ordinary file,
 * where it must agree with the image rule. The text tests cover both the strict parser and the
 * reader that says which values are out of range.
 */
#include "disk/geometry.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "disk_format/bytes.h"
#include "disk_format/track_layout.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

// Holds just the fields that these tests vary; the rest of the entry stays zero. The end head is a
// highest number, so 3 suggests 4 heads.
struct TableEntry {
  std::uint8_t endHead;
  std::uint8_t endSector;
  std::uint32_t sectorCount;
};

std::array<std::uint8_t, 512> Sector1(bool signature, std::initializer_list<TableEntry> entries) {
  MbrSector sector{};
  // Slots count from 1 and are filled in list order, which matters where the first usable entry
  // decides. A partition table has four, so a list may hold no more.
  int slot = 1;
  for (const TableEntry& e : entries) {
    auto entry = PartitionSlot(sector, slot++);
    entry[kEntryEndHead] = e.endHead;
    entry[kEntryEndSector] = e.endSector;
    Store32(entry, kEntrySectorCount, e.sectorCount);
  }
  // Left out on request, to show that a table without 55 AA is ignored: the unsigned case expects
  // the same registers as the one with no table.
  if (signature) {
    sector[kSignatureOffset] = kBootSignature0;
    sector[kSignatureOffset + 1] = kBootSignature1;
  }
  return sector;
}

struct ImageCase {
  const char* what;
  std::array<std::uint8_t, 512> sector1;
  std::uint64_t totalSectors;
  // CH holds the low cylinder byte, CL the two high cylinder bits above the six-bit sector number,
  // and DH the highest head.
  std::uint8_t ch, cl, dh;
};

constexpr std::uint64_t kMiB = 2048;  // sectors

// Each expectation is what the emulated PC's firmware answered to AH=08h for
// an image of that size and that first sector, booted as the first IDE disk.
TEST(BiosParametersForImage, MatchesWhatTheFirmwareReports) {
  // The highest cylinder reported is the cylinder count minus 2. For 10 MiB, 20480 sectors / (16 *
  // 63) gives 20 cylinders, hence 18 = 12h in CH. A single cylinder gives -1, which in ten bits is
  // 3FFh: FFh in CH, and C0h joined with 17 sectors is D1h in CL.
  const ImageCase cases[] = {
      {"no table, 10 kMiB", Sector1(true, {}), 10 * kMiB, 0x12, 0x3F, 0x0F},
      {"no signature, 10 kMiB", Sector1(false, {{254, 63, 100000}}), 10 * kMiB, 0x12, 0x3F, 0x0F},
      {"no table, 50 KiB: cylinders clamped to 2", Sector1(true, {}), 100, 0x00, 0x3F, 0x0F},
      {"no table, 100 kMiB", Sector1(true, {}), 100 * kMiB, 0xC9, 0x3F, 0x0F},
      {"no table, exactly 1024 cylinders", Sector1(true, {}), 1024 * 1008, 0xFE, 0xFF, 0x0F},
      {"no table, 1025 cylinders: LBA", Sector1(true, {}), 1025 * 1008, 0xFE, 0xFF, 0x0F},
      {"no table, 600 kMiB: LBA, 32 heads", Sector1(true, {}), 600 * kMiB, 0x5F, 0xBF, 0x1F},
      {"no table, 1 GiB: LBA, 32 heads", Sector1(true, {}), 1024 * kMiB, 0xFE, 0xFF, 0x1F},
      {"no table, 8.5 GiB: LBA, 255 heads", Sector1(true, {}), 8704 * kMiB, 0xFE, 0xFF, 0xFE},
      {"16 heads x 63, 100 kMiB", Sector1(true, {{15, 63, 100000}}), 100 * kMiB, 0xC9, 0x3F, 0x0F},
      {"4 heads x 17, 1 MB", Sector1(true, {{3, 17, 100}}), 2000, 0x1B, 0x11, 0x03},
      {"4 heads x 17, one cylinder: the count wraps", Sector1(true, {{3, 17, 60}}), 68, 0xFF, 0xD1,
       0x03},
      {"255 heads, 100 kMiB: LARGE, unchanged", Sector1(true, {{254, 63, 100000}}), 100 * kMiB,
       0xC9, 0x3F, 0x0F},
      {"64 heads x 32, 1 GiB: LARGE to 64 heads", Sector1(true, {{63, 32, 100000}}), 1024 * kMiB,
       0x06, 0xBF, 0x3F},
      {"255 heads, 2 GiB: LARGE stops past 127 heads", Sector1(true, {{254, 63, 100000}}),
       2048 * kMiB, 0x06, 0xBF, 0x7F},
      {"128 heads, 4 GiB: LBA, 255 heads", Sector1(true, {{127, 63, 100000}}), 4096 * kMiB, 0x08,
       0xBF, 0xFE},
      {"255 heads, 8.5 GiB: LBA at its limit", Sector1(true, {{254, 63, 100000}}), 8704 * kMiB,
       0xFE, 0xFF, 0xFE},
      // An entry without sectors, without an end head or with end sector 0
      // gives no guess; the next one does.
      {"first usable entry decides",
       Sector1(true, {{254, 63, 0}, {0, 63, 9}, {7, 0, 9}, {3, 17, 9}}), 2000, 0x1B, 0x11, 0x03},
      {"no usable entry", Sector1(true, {{254, 63, 0}, {0, 63, 9}, {7, 0, 9}}), 10 * kMiB, 0x12,
       0x3F, 0x0F},
      // 16 heads x 63 on 8.5 GiB would need 17684 cylinders: no guess, LBA.
      {"guess with too many cylinders", Sector1(true, {{15, 63, 100000}}), 8704 * kMiB, 0xFE, 0xFF,
       0xFE},
  };
  for (const ImageCase& c : cases) {
    const DriveParameterRegisters r = BiosParametersForImage(c.sector1, c.totalSectors);
    EXPECT_EQ(r.status, 0x00) << c.what;
    EXPECT_EQ(r.ch, c.ch) << c.what;
    EXPECT_EQ(r.cl, c.cl) << c.what;
    EXPECT_EQ(r.dh, c.dh) << c.what;
  }
}

TEST(BiosGeometryForImage, AddressesTheCylinderThatIsNotReported) {
  // 2000 sectors / (4 * 17) gives 29 whole cylinders, numbered 0 to 28. The firmware reports 27 as
  // the highest, but cylinder 28 exists and must stay reachable.
  const BiosDriveGeometry g = BiosGeometryForImage(Sector1(true, {{3, 17, 100}}), 2000);
  EXPECT_EQ(DecodeDriveParameters(g.reported).MaxCylinder, 27);
  EXPECT_EQ(g.addressable.MaxCylinder, 28);
  EXPECT_EQ(g.addressable.MaxHead, 3);
  EXPECT_EQ(g.addressable.MaxSector, 17);
}

TEST(BiosParametersForBlockDevice, FallsBackToTheImageRuleWithoutAKernelGeometry) {
  // A regular file answers neither HDIO_GETGEO nor BLKGETSIZE64; what is left
  // is the rule over its first sector with no known size.
  testing::TempImage image(2000);
  const auto sector1 = Sector1(true, {{3, 17, 100}});
  image.WriteAt(0, sector1);
  const int fd = ::open(image.Path().c_str(), O_RDONLY);
  // Ends the test here if the open failed, so no query is made on an invalid descriptor.
  ASSERT_GE(fd, 0);
  const DriveParameterRegisters fromFd = BiosParametersForBlockDevice(fd);
  ::close(fd);
  // Size 0 means unknown, although the file itself has a length. The expectation comes from the
  // image function, so this checks that the two agree rather than fixed numbers.
  const DriveParameterRegisters expected = BiosParametersForImage(sector1, 0);
  EXPECT_EQ(fromFd.ch, expected.ch);
  EXPECT_EQ(fromFd.cl, expected.cl);
  EXPECT_EQ(fromFd.dh, expected.dh);
}

TEST(ParseGeometry, AcceptsDecimalCylindersHeadsSectorsInRange) {
  struct Case {
    const char* text;
    DiskGeometry expected;
  };
  // Text gives counts while DiskGeometry holds highest numbers: cylinders and heads drop by one,
  // sectors, which start at 1, do not. A leading zero does not mean octal, so 017 is 17.
  const Case cases[] = {
      {"1024/255/63", {1023, 254, 63}}, {"1024/256/63", {1023, 255, 63}}, {"1/1/1", {0, 0, 1}},
      {"20/4/17", {19, 3, 17}},         {"0020/04/017", {19, 3, 17}},
  };
  for (const Case& c : cases) {
    const std::optional<DiskGeometry> g = ParseGeometry(c.text);
    ASSERT_TRUE(g) << c.text;
    EXPECT_EQ(g->MaxCylinder, c.expected.MaxCylinder) << c.text;
    EXPECT_EQ(g->MaxHead, c.expected.MaxHead) << c.text;
    EXPECT_EQ(g->MaxSector, c.expected.MaxSector) << c.text;
  }
}

TEST(ParseGeometry, RefusesEverythingElse) {
  // The ranges are 1 to 1024, 1 to 256 and 1 to 63, with plain decimal digits only. Signs, blanks,
  // hex and a trailing newline are refused, and the twenty-digit number must not wrap into range.
  const char* texts[] = {
      "",
      "1024/255",
      "1024/255/63/1",
      "0/16/63",
      "1025/16/63",
      "100/0/63",
      "100/257/63",
      "100/16/0",
      "100/16/64",
      "-1/16/63",
      "+100/16/63",
      " 100/16/63",
      "100/16/63 ",
      "100 /16/63",
      "0x10/16/63",
      "100/16/3F",
      "100//63",
      "/16/63",
      "100/16/",
      "100,16,63",
      "100/16/63\n",
      "99999999999999999999/16/63",
      "1e2/16/63",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(ParseGeometry(text)) << '"' << text << '"';
  }
}

// Well formed but out of range is told apart from malformed, and every value
// out of its range is named.
TEST(ReadGeometryText, TellsMalformedFromOutOfRange) {
  using V = GeometryValue;
  struct Case {
    const char* text;
    bool wellFormed;
    std::vector<GeometryValue> outOfRange;
  };
  // The expected lists are in the order cylinders, heads, sectors, because comparing vectors
  // depends on order. Malformed text names no value at all.
  const Case cases[] = {
      {"614/16/63", true, {}},
      {"0/0/0", true, {V::Cylinders, V::Heads, V::Sectors}},
      {"1025/1/1", true, {V::Cylinders}},
      {"1/257/1", true, {V::Heads}},
      {"1/1/64", true, {V::Sectors}},
      {"99999999999999999999/1/0", true, {V::Cylinders, V::Sectors}},
      {"1/1", false, {}},
      {"1/1/1/1", false, {}},
      {"+1/1/1", false, {}},
      {"1/ 1/1", false, {}},
  };
  for (const Case& c : cases) {
    const GeometryText read = ReadGeometryText(c.text);
    EXPECT_EQ(read.wellFormed, c.wellFormed) << c.text;
    EXPECT_EQ(read.outOfRange, c.outOfRange) << c.text;
    // A geometry is present exactly when the text is well formed and no value was out of range, so
    // callers can rely on it alone for success.
    EXPECT_EQ(read.geometry.has_value(), c.wellFormed && c.outOfRange.empty()) << c.text;
  }
  // The text of a field is kept even when its value is refused.
  EXPECT_EQ(ReadGeometryText("0/16/63").fields[0], "0");
}

}  // namespace
}  // namespace torvik
