/*
 * Builds the demo disk image once and checks it from several sides: raw partition bytes, the
 * agreement of CHS and linear fields, the reported BIOS geometry, the tool's own reading and the
 * boot code run in an emulator. The tests share that one image through a static pointer and only
 * read it, so their order does not matter. CheckedPartitions walks the partition table and the
 * extended boot record, and its list feeds the overlap and boot sector tests.
 */
#include "tools/demo_image.h"

#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "shared_ui/table_texts.h"
#include "boot/boot_images.h"
#include "boot/partition_probe.h"
#include "disk/bios_disk.h"
#include "disk_format/chs.h"
#include "disk/geometry.h"
#include "tests/doubles/memory_device.h"
#include "disk_format/bytes.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"
#include "install/track_model.h"

namespace torvik {
namespace {

class DemoImage : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so image_ may be dereferenced in test bodies but
  // not in static initialisers.
  static void SetUpTestSuite() { image_ = new std::vector<std::uint8_t>(BuildDemoImage()); }
  static void TearDownTestSuite() { delete image_; }

  // A view into the shared image, valid until TearDownTestSuite. The index is widened before the
  // multiplication so that the byte offset cannot wrap at 32 bits. There is no range check: the
  // caller must pass a sector within the image.
  static std::span<const std::uint8_t, 512> SectorAt(std::uint32_t linear) {
    return std::span<const std::uint8_t, 512>(image_->data() + std::size_t{linear} * 512, 512);
  }
  // Copies the sector because the slot and signature helpers are used here with an MbrSector,
  // while SectorAt yields a view of the image.
  static MbrSector SectorCopy(std::uint32_t linear) {
    MbrSector copy;
    std::ranges::copy(SectorAt(linear), copy.begin());
    return copy;
  }

  static std::vector<std::uint8_t>* image_;
};
std::vector<std::uint8_t>* DemoImage::image_ = nullptr;

// The disk as its partitions are addressed: all 41 cylinders.
constexpr DiskGeometry kWholeDisk{40, 15, 63};

// Cylinders 0 to 40 of 16 heads and 63 sectors make 41 * 1008 = 41328 sectors, or 21159936 bytes.
TEST_F(DemoImage, HasTheSizeOfFortyOneCylinders) { EXPECT_EQ(image_->size(), 41u * 16 * 63 * 512); }

TEST_F(DemoImage, MasterBootRecordHoldsTheFourSlots) {
  const MbrSector mbr = SectorCopy(0);
  EXPECT_TRUE(IsValidSavedBootSector(mbr));
  struct Case {
    int slot;
    std::uint8_t flag;
    std::uint8_t type;
  };
  // Only slot 1 carries the active flag 0x80. Slot 2 has to be the extended partition, since the
  // later tests take it from index 1 of the partition list.
  for (const Case c : {Case{1, 0x80, 0x06}, Case{2, 0, 0x05}, Case{3, 0, 0x07}, Case{4, 0, 0}}) {
    EXPECT_EQ(PartitionSlot(mbr, c.slot)[kEntryBootFlag], c.flag) << "slot " << c.slot;
    EXPECT_EQ(PartitionSlot(mbr, c.slot)[kEntryType], c.type) << "slot " << c.slot;
  }
  // A zero type alone would mark the slot unused; this demands that the other bytes of the entry
  // are zero too.
  EXPECT_TRUE(std::ranges::all_of(PartitionSlot(mbr, 4), [](std::uint8_t b) { return b == 0; }));
  // The menu program would sit directly behind the master boot record, hence the copy from byte
  // 512 on.
  ProgramSectors program;
  std::copy_n(image_->begin() + 512, program.size(), program.begin());
  EXPECT_FALSE(HasMenuSignature(program)) << "no boot manager on the demo disk";
}

// The sectors are the half-open range from first to first + count, which is what the overlap and
// containment checks rely on.
struct Partition {
  std::string what;
  std::uint32_t first;  // absolute linear sector
  std::uint32_t count;
  std::uint8_t type;
};

// Every partition of the disk, the logical drive included, after checking
// that its CHS fields and its linear fields describe the same sectors, that
// it starts on a cylinder (or a track into one) and ends on a cylinder
// boundary that a BIOS reaches.
std::vector<Partition> CheckedPartitions(const std::vector<std::uint8_t>& image) {
  std::vector<Partition> found;
  // `base` is added to the entry's relative start sector. It is 0 for the slots of the master boot
  // record and the start of the extended partition for the logical drive, whose entry counts from
  // its extended boot record.
  auto check = [&](const std::string& what, std::span<const std::uint8_t, 16> entry,
                   std::uint32_t base) {
    const EntryFields fields = ReadEntry(entry);
    const CylinderHeadSector& start = fields.first;
    const CylinderHeadSector& end = fields.last;
    const std::uint32_t first = base + fields.firstSector;
    const std::uint32_t count = fields.sectorCount;
    // With 16 heads and 63 sectors, cylinder 0, head 1, sector 1 is linear sector 63: CHS sectors
    // count from 1, linear ones from 0.
    EXPECT_EQ(LinearOfChs(kWholeDisk, start), first) << what;
    // The end field names the last sector inside the partition, hence the minus one.
    EXPECT_EQ(LinearOfChs(kWholeDisk, end), first + count - 1) << what;
    EXPECT_EQ(start.sector, 1) << what;
    EXPECT_LE(start.head, 1) << what;
    EXPECT_EQ(end.head, 15) << what;
    EXPECT_EQ(end.sector, 63) << what;
    EXPECT_LE(end.cylinder, 39) << what << ": beyond what the BIOS reports";
    // The sum is taken in 64 bits, so a huge count cannot wrap round and pass as small.
    EXPECT_LE(std::uint64_t{first} + count, image.size() / 512) << what;
    found.push_back({what, first, count, entry[kEntryType]});
  };

  MbrSector mbr;
  std::copy_n(image.begin(), 512, mbr.begin());
  // Stays 0 when no slot is extended, which the check after the loop reports. That check is an
  // EXPECT because gtest's ASSERT macros need a function returning void.
  std::uint32_t extendedFirst = 0;
  for (int slot = 1; slot <= 4; ++slot) {
    const auto entry = PartitionSlot(mbr, slot);
    if (entry[kEntryType] == 0) continue;
    check("slot " + std::to_string(slot), entry, 0);
    if (entry[kEntryType] == kTypeExtended) extendedFirst = Load32(entry, kEntryFirstSector);
  }
  EXPECT_NE(extendedFirst, 0u);
  MbrSector ebr;
  std::copy_n(image.begin() + std::size_t{extendedFirst} * 512, 512, ebr.begin());
  EXPECT_TRUE(IsValidSavedBootSector(ebr)) << "extended boot record signature";
  // Added after the primaries, so the logical drive is the last element of the result.
  check("logical drive", PartitionSlot(ebr, 1), extendedFirst);
  EXPECT_TRUE(std::ranges::all_of(PartitionSlot(ebr, 2), [](std::uint8_t b) { return b == 0; }))
      << "a chain of one";
  return found;
}

TEST_F(DemoImage, PartitionFieldsAgreeAndRespectTheBiosRange) {
  const auto partitions = CheckedPartitions(*image_);
  // Three used slots and one logical drive. This must be fatal, because the code below indexes up
  // to 3.
  ASSERT_EQ(partitions.size(), 4u);
  // Primaries do not overlap one another; the logical drive lies inside the
  // extended partition, behind its extended boot record.
  const Partition& extended = partitions[1];
  const Partition& logical = partitions[3];
  EXPECT_EQ(extended.type, kTypeExtended);
  EXPECT_GT(logical.first, extended.first);
  EXPECT_LE(logical.first + logical.count, extended.first + extended.count);
  for (std::size_t a = 0; a < 3; ++a) {
    for (std::size_t b = a + 1; b < 3; ++b) {
      // Two half-open ranges are apart when one ends at or before the start of the other; touching
      // partitions are allowed.
      const bool apart = partitions[a].first + partitions[a].count <= partitions[b].first ||
                         partitions[b].first + partitions[b].count <= partitions[a].first;
      EXPECT_TRUE(apart) << partitions[a].what << " and " << partitions[b].what;
    }
  }
  EXPECT_GE(partitions[0].first, 63u) << "the first track stays free for the boot manager";
}

TEST_F(DemoImage, EveryBootablePartitionCarriesANamedProbe) {
  std::vector<std::string> names;
  for (const Partition& p : CheckedPartitions(*image_)) {
    if (p.type == kTypeExtended) continue;
    const auto boot = SectorAt(p.first);
    EXPECT_TRUE(IsValidSavedBootSector(boot)) << p.what;
    // The probe's code, before its name field, is carried unchanged.
    EXPECT_TRUE(std::equal(boot.begin(), boot.begin() + kPartitionProbeNameOffset,
                           PartitionProbeSector.begin()))
        << p.what;
    const auto field = boot.subspan(kPartitionProbeNameOffset, kPartitionProbeNameLength);
    // The name ends at the first zero byte, or fills the whole field when there is none.
    const std::string name(field.begin(), std::ranges::find(field, 0));
    EXPECT_FALSE(name.empty()) << p.what;
    names.push_back(name);
  }
  // Sorting brings equal names together, so comparing neighbours finds any duplicate.
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end()) << "names tell partitions apart";
}

TEST_F(DemoImage, BiosGeometryIsTwoCylindersShortSixteenHeadsSixtyThreeSectors) {
  const DiskGeometry reported =
      DecodeDriveParameters(BiosParametersForImage(SectorAt(0), image_->size() / 512));
  // The highest cylinder in the image is 40, yet the decoded parameters stop at 39.
  // CheckedPartitions uses the same limit for partition ends.
  EXPECT_EQ(reported.MaxCylinder, 39);
  EXPECT_EQ(reported.MaxHead, 15);
  EXPECT_EQ(reported.MaxSector, 63);
}

// What the tool shows for the demo disk when it starts on it.
TEST_F(DemoImage, ToolReadsItAsAnUninstalledTrackWithFourSlots) {
  MemoryDevice disk(kWholeDisk);
  // Fatal on purpose: the copy below does not check the size of its destination.
  ASSERT_EQ(disk.Bytes().size(), image_->size());
  std::ranges::copy(*image_, disk.Bytes().begin());
  TrackModel model;
  ASSERT_TRUE(ReadTrack(disk, model).Succeeded());
  EXPECT_FALSE(IsInstalled(model.CurrentMbr, model.Program));

  const std::string suffix(39, ' ');
  // Sizes are whole KB of two sectors each. Ten cylinders less one track are 10017 sectors, shown
  // as 5008 KB; ten full cylinders give 5040 KB and twenty give 10080 KB.
  const std::vector<std::string> expected = {
      "      5008 KB BIGDOS" + suffix + "!1",
      "      5040 KB EXTENDED" + suffix + "!2",
      "     10080 KB HPFS/NTFS" + suffix + "!3",
      "         0 KB unused" + suffix + "!4",
  };
  EXPECT_EQ(BootTableItemTexts(model.CurrentMbr), expected);
}

// Runs the master boot record's code from 0000:7C00 with INT 10h hooked and
// collects what it prints through the teletype function.
struct TeletypeCapture {
  std::string printed;
  int otherInterrupts = 0;
};

// Stands in for the BIOS, as no handler code is loaded in the emulated memory. AH selects the
// function and AL holds the character: AX = 0x0E4E prints "N". Any other interrupt is counted and
// ends the run, since nothing here could answer it.
void OnInterrupt(uc_engine* uc, std::uint32_t number, void* data) {
  auto* capture = static_cast<TeletypeCapture*>(data);
  std::uint16_t ax = 0;
  uc_reg_read(uc, UC_X86_REG_AX, &ax);
  if (number == 0x10 && (ax >> 8) == 0x0E) {
    capture->printed += static_cast<char>(ax & 0xFF);
  } else {
    ++capture->otherInterrupts;
    uc_emu_stop(uc);
  }
}

TEST_F(DemoImage, MasterBootRecordPrintsThatNoBootManagerIsInstalledAndHalts) {
  uc_engine* uc = nullptr;
  ASSERT_EQ(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), UC_ERR_OK);
  // One megabyte from address 0, so the boot code, its data and its stack all fall in mapped
  // memory.
  ASSERT_EQ(uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL), UC_ERR_OK);
  const auto mbr = SectorAt(0);
  ASSERT_EQ(uc_mem_write(uc, 0x7C00, mbr.data(), mbr.size()), UC_ERR_OK);
  // With the segment registers at zero, offset 0x7C00 is also the linear address where the sector
  // was written.
  std::uint16_t zero = 0;
  // Loads all of DX: DH becomes 0 and DL 0x80, the number a BIOS passes for the first hard disk.
  std::uint16_t dl = 0x80;
  for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
    uc_reg_write(uc, reg, &zero);
  }
  uc_reg_write(uc, UC_X86_REG_DX, &dl);
  TeletypeCapture capture;
  uc_hook hook;
  // A begin address above the end address, 1 and 0 here, makes Unicorn call the hook for the whole
  // address space.
  uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), &capture, 1, 0);

  // The code ends in a halt loop; stop at the halt or after a bounded count.
  std::uint64_t haltAt = 0;
  // A plain byte search for the HLT opcode 0xF4, not a disassembly: the first such byte among the
  // first 64 has to be the instruction itself.
  for (std::uint64_t i = 0; i < 64; ++i) {
    if (mbr[i] == 0xF4) {
      haltAt = 0x7C00 + i;
      break;
    }
  }
  ASSERT_NE(haltAt, 0u) << "no halt instruction in the code";
  // Stops on reaching haltAt without executing it. The timeout of 0 means none, so the limit of
  // 10000 instructions bounds a runaway loop. Running into that limit also returns UC_ERR_OK,
  // which is why the instruction pointer is compared below.
  EXPECT_EQ(uc_emu_start(uc, 0x7C00, haltAt, 0, 10000), UC_ERR_OK);
  std::uint64_t ip = 0;
  uc_reg_read(uc, UC_X86_REG_IP, &ip);
  uc_close(uc);

  EXPECT_EQ(capture.printed, "No boot manager installed");
  EXPECT_EQ(capture.otherInterrupts, 0);
  EXPECT_EQ(ip, haltAt & 0xFFFF) << "stopped before reaching the halt";
}

}  // namespace
}  // namespace torvik
