// The boot menu's read of a boot sector whose entry the cylinder/head/sector
// fields cannot reach, against a fake BIOS with and without the disk
// extensions: which calls are made, the disk address packet, the attempts and
// resets, the hand-over, and agreement with the tool's own rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "boot/partition_probe.h"
#include "install/boot_reach.h"
#include "disk_format/bytes.h"
#include "disk_format/track_layout.h"
#include "tests/boot/emulated_boot.h"

namespace torvik::test {
namespace {

constexpr std::uint16_t kDown = 0x5000, kEnter = 0x1C0D, kSpace = 0x3920;
const std::string kBootstrapMessage = "can not load bootstrap loader of operation system!";

// Both entries of these disks sit where their CHS fields, written for
// `geometry`, say; the BIOS below may address the disk another way.
//   laidOutElsewhere: entry 2 at cylinder 1, head 1 of a 16-head layout,
//     which a BIOS with 32 heads reads as sector 2079 instead of 1071;
//   laidOutFor255Heads: entry 2 at sector 4096, whose fields 0/65/2 (as
//     Linux partitioners write them) name it by arithmetic under 16 heads
//     too, but with a head that BIOS does not have;
//   beyondCylinder1023: entry 2 on cylinder 1024 of a tiny geometry, so
//     its fields hold the maximal form 1023/1/4.
struct DiskCase {
  std::string label;
  TestDisk disk;
  TestGeometry bios;
};

DiskCase LaidOutElsewhere() {
  TestDisk disk;
  disk.geometry = {16, 63};
  disk.totalSectors = 16 * 63 * 4;
  disk.entries = {{" LOW", 63, 1000, 0x06}, {" ELSEWHERE", 1071, 1000, 0x83}};
  disk.lastBootEntry = 0;
  return {"laid out for 16 heads, BIOS with 32", disk, {32, 63}};
}

DiskCase LaidOutFor255Heads() {
  TestDisk disk;
  disk.geometry = {255, 63};
  disk.totalSectors = 16 * 63 * 10;
  disk.entries = {{" FIRST", 2048, 2048, 0x06}, {" SECOND", 4096, 2048, 0x83}};
  disk.lastBootEntry = 0;
  return {"laid out for 255 heads, BIOS with 16", disk, {16, 63}};
}

DiskCase BeyondCylinder1023() {
  TestDisk disk;
  disk.geometry = {2, 4};
  disk.totalSectors = 8 * 1100;
  disk.entries = {{" LOW", 8, 100, 0x06}, {" HIGH", 8 * 1024, 100, 0x83}};
  disk.lastBootEntry = 0;
  return {"beyond cylinder 1023", disk, disk.geometry};
}

// The second entry's record as the menu copies it into the last-boot slot.
PartitionRecord ChosenSlot(const TestDisk& disk) {
  return RecordFor(disk.entries[1], disk.geometry, kActiveFlag);
}

// DX and CX of a read by CHS of `linear` under `bios`, drive 80h.
std::pair<std::uint16_t, std::uint16_t> ChsRegisters(std::uint32_t linear,
                                                     const TestGeometry& bios) {
  const std::uint32_t perCylinder = static_cast<std::uint32_t>(bios.heads * bios.sectorsPerTrack);
  const std::uint32_t cylinder = linear / perCylinder;
  const std::uint32_t head =
      linear % perCylinder / static_cast<std::uint32_t>(bios.sectorsPerTrack);
  const std::uint32_t sector = linear % static_cast<std::uint32_t>(bios.sectorsPerTrack) + 1;
  return {static_cast<std::uint16_t>(0x80 | head << 8),
          static_cast<std::uint16_t>((cylinder & 0xFF) << 8 | (cylinder >> 2 & 0xC0) | sector)};
}

std::string LoadedProbeName(BiosEmulator& emulator) {
  const auto bytes =
      emulator.ReadMemory(kBiosEntry + kPartitionProbeNameOffset, kPartitionProbeNameLength);
  return {bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)};
}

// Starts the menu, picks entry 2 and presses Enter.
StopReason BootSecondEntry(BiosEmulator& emulator) {
  emulator.AddStopAddress(kBiosEntry);
  if (StartMenu(emulator) != StopReason::WaitingForKey) return StopReason::EmulatorError;
  emulator.PushKey(kDown);
  emulator.PushKey(kEnter);
  return emulator.Resume();
}

// Which address a read by CHS (AH=02h) names.
enum class ChsRead { None, Fields, Computed };

struct ExtensionsCase {
  std::string label;
  DiskCase disk;
  DiskExtensions extensions;
  std::string trace;  // with the drive parameter query as Q
  ChsRead read;
  bool boots;  // the right probe starts; else the bootstrap message
};

TEST(LinearReadEmulation, ExtensionsOrAComputedChsWhereTheFieldsCannotBeUsed) {
  const DiskExtensions none{};
  const DiskExtensions present{.present = true};
  const DiskExtensions wrongSignature{.present = true, .bx = 0x55AA};
  const DiskExtensions noExtendedRead{.present = true, .cx = 0x0004};
  const std::vector<ExtensionsCase> cases = {
      // Addressable and agreeing: read by the fields, the extensions not asked.
      {"CHS and linear start agree",
       {"agreeing", LaidOutElsewhere().disk, {16, 63}},
       present,
       "WQR",
       ChsRead::Fields,
       true},
      {"laid out elsewhere, extensions there", LaidOutElsewhere(), present, "WQXE", ChsRead::None,
       true},
      {"laid out for 255 heads, extensions there", LaidOutFor255Heads(), present, "WQXE",
       ChsRead::None, true},
      {"beyond 1023, extensions there", BeyondCylinder1023(), present, "WQXE", ChsRead::None, true},
      // Without the extensions the menu computes the CHS of the linear start
      // under the BIOS geometry, and boots wherever the cylinder fits.
      {"laid out elsewhere, 41h refused", LaidOutElsewhere(), none, "WQXR", ChsRead::Computed,
       true},
      {"laid out elsewhere, 41h without AA55h", LaidOutElsewhere(), wrongSignature, "WQXR",
       ChsRead::Computed, true},
      {"laid out elsewhere, 41h without the extended read", LaidOutElsewhere(), noExtendedRead,
       "WQXR", ChsRead::Computed, true},
      {"laid out for 255 heads, 41h refused", LaidOutFor255Heads(), none, "WQXR", ChsRead::Computed,
       true},
      // Beyond the BIOS's cylinders the fields are read as they stand, which
      // name an empty sector here: the message, as ever.
      {"beyond 1023, 41h refused", BeyondCylinder1023(), none, "WQXR", ChsRead::Fields, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " (" + c.disk.label + ")");
    const TestDisk& disk = c.disk.disk;
    BiosEmulator emulator(BuildDiskImage(disk), c.disk.bios);
    emulator.extensions = c.extensions;
    const StopReason end = BootSecondEntry(emulator);
    EXPECT_EQ(DiskTrace(emulator, true), c.trace);

    const auto slot = ChosenSlot(disk);
    for (const auto& query : emulator.CallsOf(0x13, 0x08)) EXPECT_EQ(query.in.dx & 0xFF, 0x80);
    for (const auto& check : emulator.CallsOf(0x13, 0x41)) {
      EXPECT_EQ(check.in.bx, 0x55AA);
      EXPECT_EQ(check.in.dx & 0xFF, 0x80);
    }
    const auto computed = ChsRegisters(disk.entries[1].firstSector, c.disk.bios);
    for (const auto& read : emulator.CallsOf(0x13, 0x02)) {
      EXPECT_EQ(read.in.ax, 0x0201);
      EXPECT_EQ(read.in.bx, 0x7C00);
      EXPECT_EQ(read.in.es, 0x0000);
      if (c.read == ChsRead::Computed) {
        EXPECT_EQ(read.in.dx, computed.first);
        EXPECT_EQ(read.in.cx, computed.second);
      } else {
        EXPECT_EQ(read.in.dx, 0x80 | slot[1] << 8);
        EXPECT_EQ(read.in.cx, slot[2] | slot[3] << 8);
      }
    }
    if (c.boots) {
      ASSERT_EQ(ToString(end), ToString(StopReason::ReachedStopAddress));
      EXPECT_EQ(LoadedProbeName(emulator), disk.entries[1].name);
      // DH and CX are the entry's fields whichever address was read.
      ExpectHandOver(emulator, slot);
    } else {
      ASSERT_EQ(ToString(end), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.ScreenRow(11).substr(15, kBootstrapMessage.size()), kBootstrapMessage);
    }
  }
}

// Without a geometry nothing can be computed or checked: the linear start
// through the extensions, else the fields as they stand (here a head the
// BIOS lacks, refused five times, and the message).
TEST(LinearReadEmulation, WithoutDriveParametersTheExtensionsOrTheFields) {
  for (const bool extensions : {true, false}) {
    SCOPED_TRACE(extensions ? "with the extensions" : "without them");
    const DiskCase d = LaidOutFor255Heads();
    BiosEmulator emulator(BuildDiskImage(d.disk), d.bios);
    emulator.extensions.present = extensions;
    emulator.refuseDriveParameters = true;
    const StopReason end = BootSecondEntry(emulator);
    EXPECT_EQ(DiskTrace(emulator, true), extensions ? "WQXE" : "WQX" + Repeat("R0", 5));
    const auto slot = ChosenSlot(d.disk);
    for (const auto& read : emulator.CallsOf(0x13, 0x02)) {
      EXPECT_EQ(read.in.dx, 0x80 | slot[1] << 8);
      EXPECT_EQ(read.in.cx, slot[2] | slot[3] << 8);
    }
    if (extensions) {
      ASSERT_EQ(ToString(end), ToString(StopReason::ReachedStopAddress));
      EXPECT_EQ(LoadedProbeName(emulator), d.disk.entries[1].name);
      ExpectHandOver(emulator, slot);
    } else {
      ASSERT_EQ(ToString(end), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.ScreenRow(11).substr(15, kBootstrapMessage.size()), kBootstrapMessage);
    }
  }
}

std::array<std::uint8_t, 16> ExpectedPacket(std::uint32_t firstSector) {
  std::array<std::uint8_t, 16> packet = {0x10, 0x00, 0x01, 0x00, 0x00, 0x7C, 0x00, 0x00};
  Store32(packet, 8, firstSector);
  return packet;
}

struct RetryCase {
  int failures;
  std::string trace;
  bool boots;
};

TEST(LinearReadEmulation, ExtendedReadHasFiveAttemptsWithResets) {
  const std::vector<RetryCase> cases = {
      {4, "WQX" + Repeat("E0", 4) + "E", true},
      {5, "WQX" + Repeat("E0", 5), false},
  };
  for (bool scramble : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.failures) + " failures" +
                   (scramble ? ", registers changed by the failures" : ""));
      const DiskCase d = LaidOutElsewhere();
      BiosEmulator emulator(BuildDiskImage(d.disk), d.bios);
      emulator.extensions.present = true;
      int reads = 0;
      emulator.failTransfer = [&](const BiosCall& call, int) {
        return call.Function() == 0x42 && reads++ < c.failures;
      };
      // The packet and DX, CX and SI are set anew for every attempt, so a BIOS
      // may change all of them (and the packet's count) when it fails; DL
      // stays, as the reset goes to the drive of the failed read.
      if (scramble) {
        emulator.afterFailedTransfer = [](const BiosCall&, Registers& out) {
          Scramble(out, kScrambleBx | kScrambleCx | kScrambleDh | kScrambleSi | kScrambleDi);
        };
      }
      const StopReason end = BootSecondEntry(emulator);
      EXPECT_EQ(DiskTrace(emulator, true), c.trace);

      const auto slot = ChosenSlot(d.disk);
      const auto packet = ExpectedPacket(d.disk.entries[1].firstSector);
      for (const auto& read : emulator.CallsOf(0x13, 0x42)) {
        EXPECT_EQ(read.in.dx & 0xFF, 0x80);
        EXPECT_EQ(read.in.ds, 0x0000);
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), read.packet.begin()))
            << "the disk address packet of every attempt";
      }
      for (const auto& reset : emulator.CallsOf(0x13, 0x00)) EXPECT_EQ(reset.in.dx & 0xFF, 0x80);
      if (c.boots) {
        ASSERT_EQ(ToString(end), ToString(StopReason::ReachedStopAddress));
        EXPECT_EQ(LoadedProbeName(emulator), d.disk.entries[1].name);
        ExpectHandOver(emulator, slot);
        continue;
      }
      ASSERT_EQ(ToString(end), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.ScreenRow(11), std::string(15, ' ') + kBootstrapMessage +
                                            std::string(65 - kBootstrapMessage.size(), ' '));
      EXPECT_EQ(emulator.ScreenRow(12).substr(15, 37), "            press any key to continue");
      // A key brings the menu back with the marker on the failed entry.
      emulator.PushKey(kSpace);
      ASSERT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
      EXPECT_EQ(emulator.ScreenRow(5).substr(18, 2), "\xF0>");
      EXPECT_EQ(emulator.ReadMemory(kMenuEntry + kSelectedEntryOffset, 1)[0], 1);
    }
}

// Raw start fields of an entry and the geometry the BIOS reports, for
// entries a partitioning tool would not write as well as ones it would.
struct AgreementCase {
  std::string label;
  std::uint8_t head, sectorByte, cylinderByte;
  std::uint32_t firstSector;
  TestGeometry bios;
  int lastCylinder;  // as AH=08h reports it
};

// Runs the menu on the entry of `c`, with the extensions and without them,
// and checks that it reads the way the tool's rule says, which it returns.
MenuRead ExpectMenuReadsAsTheToolSays(const AgreementCase& c) {
  SCOPED_TRACE(c.label);
  TestDisk disk = DiskWithEntries(1);
  disk.lastBootEntry = 0;
  auto image = BuildDiskImage(disk);
  auto entry = std::span(image).subspan(kBootEntryTableOffset, kPartitionEntrySize);
  entry[kEntryStartHead] = c.head;
  entry[kEntryStartSector] = c.sectorByte;
  entry[kEntryStartCylinder] = c.cylinderByte;
  Store32(entry, kEntryFirstSector, c.firstSector);
  const DiskGeometry reported{.MaxCylinder = static_cast<std::uint16_t>(c.lastCylinder),
                              .MaxHead = static_cast<std::uint8_t>(c.bios.heads - 1),
                              .MaxSector = static_cast<std::uint8_t>(c.bios.sectorsPerTrack)};
  const MenuRead read = MenuReadOf(
      std::span<const std::uint8_t, kPartitionEntrySize>(entry.data(), kPartitionEntrySize),
      reported);
  const std::uint16_t fieldsDx = static_cast<std::uint16_t>(0x80 | c.head << 8);
  const std::uint16_t fieldsCx = static_cast<std::uint16_t>(c.sectorByte | c.cylinderByte << 8);

  for (const bool extensions : {true, false}) {
    SCOPED_TRACE(extensions ? "with the extensions" : "without them");
    // A disk the emulator can address, reported with no sectors per track.
    const bool noSectors = c.bios.sectorsPerTrack == 0;
    BiosEmulator emulator(image, noSectors ? TestGeometry{c.bios.heads, 63} : c.bios);
    if (noSectors) emulator.reportedSectorsPerTrack = 0;
    emulator.extensions.present = extensions;
    emulator.reportedLastCylinder = c.lastCylinder;
    // The fake disk has nothing at most of these places: every transfer but
    // the write of sector 1 fails at once, which ends the run quickly.
    emulator.failTransfer = [](const BiosCall& call, int) { return call.Function() != 0x03; };
    EXPECT_EQ(ToString(StartMenu(emulator)), ToString(StopReason::WaitingForKey));
    emulator.PushKey(kEnter);
    EXPECT_EQ(ToString(emulator.Resume()), ToString(StopReason::WaitingForKey));
    const auto trace = DiskTrace(emulator, true);
    const auto reads = emulator.CallsOf(0x13, 0x02);
    if (extensions) {
      EXPECT_EQ(!emulator.CallsOf(0x13, 0x42).empty(), read != MenuRead::ByStartFields)
          << "trace " << trace;
      EXPECT_EQ(!reads.empty(), read == MenuRead::ByStartFields) << "trace " << trace;
    }
    if (extensions && read != MenuRead::ByStartFields) continue;
    EXPECT_FALSE(reads.empty()) << "trace " << trace;
    if (reads.empty()) continue;
    if (ReadByComputedChs(read)) {
      const auto computed = ChsRegisters(c.firstSector, c.bios);
      EXPECT_EQ(reads[0].in.dx, computed.first) << "the computed address";
      EXPECT_EQ(reads[0].in.cx, computed.second);
    } else {
      EXPECT_EQ(reads[0].in.dx, fieldsDx) << "the fields as they stand";
      EXPECT_EQ(reads[0].in.cx, fieldsCx);
    }
  }
  return read;
}

// One table for the tool's rule and the menu's: the tool's answer for each
// entry, and what the menu does with it under the same geometry, with the
// extensions and without them.
TEST(LinearReadEmulation, MenuAndToolAgreeOnHowEachEntryIsRead) {
  const AgreementCase cases[] = {
      {"agreeing, 16 heads", 1, 0x01, 0x01, 1071, {16, 63}, 1023},
      {"agreeing under 16 heads, BIOS with 32", 1, 0x01, 0x01, 1071, {32, 63}, 1023},
      {"linear start one further", 1, 0x01, 0x01, 1072, {16, 63}, 1023},
      {"head beyond the last: 0/32/33 for 2048, BIOS with 16",
       32,
       0x21,
       0x00,
       2048,
       {16, 63},
       1023},
      {"sector beyond the track: 0/0/63, BIOS with 32 sectors", 0, 0x3F, 0x00, 62, {16, 32}, 1023},
      {"cylinder beyond the last the BIOS reports", 0, 0x01, 0x0B, 11u * 16 * 63, {16, 63}, 10},
      {"cylinder bits 8-9 set, agreeing", 0, 0xC1, 0x02, (0x302u * 16) * 63, {16, 63}, 1023},
      {"cylinder bits 8-9 lost, as a wrong split reads them",
       0,
       0xC1,
       0x02,
       2u * 16 * 63,
       {16, 63},
       1023},
      {"cylinder 1023, agreeing, where the BIOS has it",
       0,
       0xC1,
       0xFF,
       1023u * 4 * 8,
       {4, 8},
       1023},
      {"cylinder 1023, agreeing, BIOS up to 1022", 0, 0xC1, 0xFF, 1023u * 4 * 8, {4, 8}, 1022},
      {"1023/15/63 for a start beyond", 15, 0xFF, 0xFF, 20'000'000, {16, 63}, 1023},
      {"256 heads, agreeing", 255, 0x3F, 0x01, (256u + 255) * 63 + 62, {256, 63}, 1023},
      {"256 heads, linear start as if 255",
       255,
       0x3F,
       0x01,
       (255u + 255) * 63 + 62,
       {256, 63},
       1023},
      {"the largest product below 1023, agreeing",
       255,
       0xFF,
       0xFE,
       (1022u * 256 + 255) * 63 + 62,
       {256, 63},
       1023},
      {"the same, linear start off in the high word",
       255,
       0xFF,
       0xFE,
       (1022u * 256 + 255) * 63 + 62 + 0x10000,
       {256, 63},
       1023},
      {"the last linear sector: no division overflows", 0, 0x01, 0x00, 0xFFFFFFFF, {16, 63}, 1023},
      {"start sector 0, wrapping to the sector before", 0, 0x00, 0x01, 16 * 63 - 1, {16, 63}, 1023},
      {"start sector 0 against linear 0", 0, 0x00, 0x00, 0, {16, 63}, 1023},
      {"no sectors per track reported", 0, 0x01, 0x00, 0, {16, 0}, 1023},
  };
  for (const auto& c : cases) ExpectMenuReadsAsTheToolSays(c);
}

// Entries and geometries drawn at random (a fixed seed, so a failure comes
// back): fields with the start they name under the geometry or the sector
// after it, and fields drawn apart from a start anywhere or within the
// BIOS's cylinders, so that every way of reading turns up.
TEST(LinearReadEmulation, MenuAndToolAgreeOnRandomEntries) {
  std::mt19937 random(18);
  const auto draw = [&](std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
  };
  std::set<MenuRead> seen;
  for (int n = 0; n < 40; ++n) {
    AgreementCase c;
    c.bios = {static_cast<int>(draw(1, 256)), static_cast<int>(draw(1, 63))};
    c.lastCylinder = static_cast<int>(draw(0, 1023));
    const std::uint32_t cylinder =
        draw(0, n % 2 == 0 ? static_cast<std::uint32_t>(c.lastCylinder) : 1023);
    c.head = static_cast<std::uint8_t>(draw(0, 255));
    const std::uint8_t sector = static_cast<std::uint8_t>(draw(0, 63));
    c.sectorByte = static_cast<std::uint8_t>((cylinder >> 2 & 0xC0) | sector);
    c.cylinderByte = static_cast<std::uint8_t>(cylinder & 0xFF);
    if (n % 2 == 0) {
      // Within the geometry, named exactly or a sector off.
      c.head = static_cast<std::uint8_t>(c.head % c.bios.heads);
      const std::uint32_t s = sector % static_cast<std::uint32_t>(c.bios.sectorsPerTrack) + 1;
      c.sectorByte = static_cast<std::uint8_t>((cylinder >> 2 & 0xC0) | s);
      c.firstSector = (cylinder * static_cast<std::uint32_t>(c.bios.heads) + c.head) *
                          static_cast<std::uint32_t>(c.bios.sectorsPerTrack) +
                      s - 1 + (n % 4 == 2 ? 1 : 0);
    } else if (n % 4 == 1) {
      c.firstSector = draw(0, 0xFFFFFFFF);
    } else {
      // A start within the BIOS's cylinders, with fields drawn apart.
      c.firstSector = draw(0, static_cast<std::uint32_t>(c.lastCylinder + 1) *
                                      static_cast<std::uint32_t>(c.bios.heads) *
                                      static_cast<std::uint32_t>(c.bios.sectorsPerTrack) -
                                  1);
    }
    c.label = "case " + std::to_string(n) + ": " + std::to_string(cylinder) + "/" +
              std::to_string(c.head) + "/" + std::to_string(c.sectorByte & 0x3F) + " at " +
              std::to_string(c.firstSector) + ", BIOS " + std::to_string(c.lastCylinder + 1) + "/" +
              std::to_string(c.bios.heads) + "/" + std::to_string(c.bios.sectorsPerTrack);
    seen.insert(ExpectMenuReadsAsTheToolSays(c));
  }
  EXPECT_EQ(seen.size(), 4u) << "every way of reading among the draws";
}

}  // namespace
}  // namespace torvik::test
