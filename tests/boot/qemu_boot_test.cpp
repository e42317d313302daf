// The boot programs booted by a real PC BIOS (SeaBIOS under QEMU): the menu
// as drawn in video memory, keys through the monitor, the partition started
// with what it is handed, sector 1 as left on the image, and disk errors
// injected with QEMU's blkdebug driver.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "disk/bios_disk.h"
#include "disk/geometry.h"
#include "install/boot_reach.h"
#include "disk_format/track_layout.h"
#include "tests/boot/qemu_machine.h"
#include "tests/boot/test_disk.h"
#include "tests/image_track.h"
#include "tests/temp_folder.h"

namespace torvik::test {
namespace {

namespace fs = std::filesystem;

std::string Hex(unsigned value, int digits) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

// The rows the menu program must leave on the screen for this disk: every
// menu string from column 16, the marker over bytes 2 and 3 of its entry.
std::vector<std::string> ExpectedMenuRows(const TestDisk& disk, int selected) {
  const auto program = BuildMenuProgram(disk);
  std::vector<std::string> rows;
  std::size_t at = kMenuTextOffset;
  while (program[at] != 0) {
    std::string line;
    while (program[at] != 0) line += static_cast<char>(program[at++]);
    ++at;
    rows.push_back(std::string(16, ' ') + line + std::string(80 - 16 - line.size(), ' '));
  }
  rows[static_cast<std::size_t>(4 + selected)].replace(18, 2, "\xF0>");
  return rows;
}

bool MenuShown(const TextScreen& s, const TestDisk& disk, int selected) {
  const auto rows = ExpectedMenuRows(disk, selected);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (s.cp437[row] != rows[row]) return false;
  }
  return true;
}

// What the probe of a partition shows once it is started by the menu or the
// loader: its name, DX, CX, SI = 07CEh, and the slot bytes at DS:SI.
bool ProbeShown(const TextScreen& s, const std::string& name, const PartitionRecord& slot) {
  const std::string registers = "DX=" + Hex(slot[0] | slot[1] << 8, 4) +
                                " CX=" + Hex(slot[2] | slot[3] << 8, 4) +
                                " SI=07CE DS=0000 ES=0000 SS=0000 SP=7C00";
  std::string bytes = "DS:SI=";
  for (auto b : slot) bytes += Hex(b, 2) + " ";
  return s.cp437[20].rfind("PROBE " + name, 0) == 0 && s.cp437[21].rfind(registers, 0) == 0 &&
         s.cp437[22].rfind(bytes, 0) == 0;
}

bool RowAt(const TextScreen& s, int row, int column, const std::string& text) {
  return s.cp437[static_cast<std::size_t>(row)].compare(static_cast<std::size_t>(column),
                                                        text.size(), text) == 0;
}

// The last-boot slot of the image file, as the menu left it.
PartitionRecord SlotOnImage(const std::string& path) {
  return testing::PartitionSlotOnImage(testing::ReadFile(path), kLastBootSlotNumber);
}

#define EXPECT_SCREEN(machine, predicate)                                \
  do {                                                                   \
    bool matched_ = false;                                               \
    const TextScreen screen_ = (machine).WaitFor(predicate, matched_);   \
    ASSERT_TRUE(matched_) << "screen was:\n" << screen_.Dump();          \
    if (std::getenv("TORVIK_SHOW_SCREENS")) std::cout << screen_.Dump(); \
  } while (0)

TEST(QemuBoot, ThirteenEntriesTurnOverAndEnterBootsTheChoice) {
  testing::TempFolder dir;
  TestDisk disk = DiskWithEntries(13);
  disk.lastBootEntry = 0;
  const std::string image = (dir.path / "disk.img").string();
  testing::WriteFile(image, BuildDiskImage(disk));
  QemuMachine pc("file=" + image + ",format=raw,if=ide");

  EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 0); });
  struct Step {
    std::string key;
    int selected;
  };
  const Step steps[] = {
      {"up", 12},  {"down", 0}, {"kp_2", 1}, {"kp_8", 0},
      {"down", 1}, {"a", 1},    {"spc", 1},  {"down", 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE("after " + step.key);
    pc.SendKey(step.key);
    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, step.selected); });
  }
  pc.SendKey("ret");
  auto chosen = RecordFor(disk.entries[2], disk.geometry, 0x80);
  EXPECT_SCREEN(pc, [&](const TextScreen& s) { return ProbeShown(s, " SYSTEM 3", chosen); });
  pc.Quit();
  EXPECT_EQ(SlotOnImage(image), chosen);
}

std::string BlkdebugDrive(const testing::TempFolder& dir, const std::string& image,
                          const std::string& event, std::uint32_t sector) {
  // Every request of this kind that covers the sector fails with EIO, every time.
  const std::string rules = (dir.path / "rules.conf").string();
  std::ofstream(rules) << "[inject-error]\nevent = \"" << event << "\"\nerrno = \"5\"\n"
                       << "sector = \"" << sector << "\"\nonce = \"off\"\n";
  return "file=blkdebug:" + rules + ":" + image + ",format=raw,if=ide";
}

struct MenuErrorCase {
  std::string label;
  bool chosenSignature;      // the chosen partition's boot sector ends 55 AA
  int recordedBefore;        // entry in the last-boot slot before the boot
  std::string failingEvent;  // blkdebug event, empty for none
  bool failChosenSector;     // the rule names the chosen boot sector, else sector 1
  std::string message;
  bool slotWritten;
};

TEST(QemuBoot, MenuErrorsShowTheMessageAndReturnToTheSameEntry) {
  const std::string bootstrap = "can not load bootstrap loader of operation system!";
  const std::string hd = "can not load operation system, cause of hd problems!";
  const MenuErrorCase cases[] = {
      {"boot sector without 55 AA", false, 0, "", false, bootstrap, true},
      // The slot already holds the entry: the write is still made, and fails.
      {"write of sector 1 fails", true, 1, "write_aio", false, hd, false},
      {"read of the boot sector fails", true, 0, "read_aio", true, bootstrap, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempFolder dir;
    TestDisk disk = DiskWithEntries(2);
    disk.entries[1].signature = c.chosenSignature;
    disk.lastBootEntry = c.recordedBefore;
    const std::string image = (dir.path / "disk.img").string();
    testing::WriteFile(image, BuildDiskImage(disk));
    const std::string drive =
        c.failingEvent.empty()
            ? "file=" + image + ",format=raw,if=ide"
            : BlkdebugDrive(dir, image, c.failingEvent,
                            c.failChosenSector ? disk.entries[1].firstSector : 0);
    QemuMachine pc(drive);

    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 0); });
    pc.SendKey("down");
    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 1); });
    pc.SendKey("ret");
    EXPECT_SCREEN(pc, [&](const TextScreen& s) {
      return s.cp437[11] ==
                 std::string(15, ' ') + c.message + std::string(65 - c.message.size(), ' ') &&
             RowAt(s, 12, 15, "            press any key to continue") &&
             s.cp437[4] == std::string(80, ' ');
    });
    pc.SendKey("spc");
    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 1); });
    pc.SendKey("down");
    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 0); });
    pc.Quit();
    const auto recorded = c.slotWritten ? 1 : c.recordedBefore;
    EXPECT_EQ(SlotOnImage(image),
              RecordFor(disk.entries[static_cast<std::size_t>(recorded)], disk.geometry, 0x80));
  }
}

TEST(QemuBoot, OneEntryStaysUnderTheMarkerAndBoots) {
  testing::TempFolder dir;
  TestDisk disk = DiskWithEntries(1);
  disk.entries[0].name = " BIGDOS";
  const std::string image = (dir.path / "disk.img").string();
  testing::WriteFile(image, BuildDiskImage(disk));
  QemuMachine pc("file=" + image + ",format=raw,if=ide");
  EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 0); });
  for (const char* key : {"up", "down", "kp_8", "kp_2"}) {
    SCOPED_TRACE(key);
    pc.SendKey(key);
    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 0); });
  }
  pc.SendKey("kp_enter");
  const auto chosen = RecordFor(disk.entries[0], disk.geometry, 0x80);
  EXPECT_SCREEN(pc, [&](const TextScreen& s) { return ProbeShown(s, " BIGDOS", chosen); });
  pc.Quit();
  EXPECT_EQ(SlotOnImage(image), chosen);
}

struct ReachCase {
  std::string label;
  std::uint32_t totalSectors;
  std::vector<TestPartition> partitions;  // boot entries in menu order
  std::vector<MenuRead> reads;            // premise: how each entry is read
};

// Partitions laid out for 255 heads as Linux tools do, on sparse images.
// SeaBIOS presents the 2 GiB disk with 128 heads, so the second entry's
// fields name another sector there; on 20 GiB the far entry lies beyond
// cylinder 1023 and its fields hold 1023/254/63. Each probe is named after
// the sector it sits on, so the screen says which sector was loaded.
TEST(QemuBoot, EveryPartitionBootsWhereTheChsFieldsCannotReach) {
  const ReachCase cases[] = {
      {"2 GiB",
       2048u * 2048,
       {{" SECTOR 2048", 2048, 997952, 0x83}, {" SECTOR 1000000", 1'000'000, 1'000'000, 0x83}},
       {MenuRead::ByStartFields, MenuRead::FieldsElsewhere}},
      {"20 GiB",
       20480u * 2048,
       {{" SECTOR 2048", 2048, 1'000'000, 0x83}, {" SECTOR 30000000", 30'000'000, 1'000'000, 0x83}},
       {MenuRead::ByStartFields, MenuRead::BeyondChsReach}},
  };
  for (const auto& c : cases) {
    TestDisk disk;
    disk.geometry = {255, 63};
    disk.totalSectors = c.totalSectors;
    disk.entries = c.partitions;
    const auto mbr = BuildMbr(disk);
    const DiskGeometry reported =
        DecodeDriveParameters(BiosParametersForImage(mbr, c.totalSectors));
    for (std::size_t k = 0; k < disk.entries.size(); ++k) {
      SCOPED_TRACE(c.label + ", entry " + std::to_string(k + 1));
      const auto entry = RecordFor(disk.entries[k], disk.geometry);
      ASSERT_EQ(MenuReadOf(entry, reported), c.reads[k]) << "the case's premise";
      testing::TempFolder dir;
      const std::string image = (dir.path / "disk.img").string();
      WriteSparseDiskImage(disk, image);
      QemuMachine pc("file=" + image + ",format=raw,if=ide");
      EXPECT_SCREEN(pc, [&](const TextScreen& s) { return MenuShown(s, disk, 0); });
      for (std::size_t down = 0; down < k; ++down) pc.SendKey("down");
      EXPECT_SCREEN(pc,
                    [&](const TextScreen& s) { return MenuShown(s, disk, static_cast<int>(k)); });
      pc.SendKey("ret");
      const auto chosen = RecordFor(disk.entries[k], disk.geometry, 0x80);
      EXPECT_SCREEN(
          pc, [&](const TextScreen& s) { return ProbeShown(s, disk.entries[k].name, chosen); });
    }
  }
}

// Where the loader's message stands: the row of its first sentence, or -1.
int LoaderMessageRow(const TextScreen& s) {
  for (int row = 0; row + 1 < 25; ++row) {
    const auto& first = s.cp437[static_cast<std::size_t>(row)];
    const auto& second = s.cp437[static_cast<std::size_t>(row + 1)];
    if (first.find("Boot-Manager kann nicht geladen werden!") != std::string::npos &&
        second.rfind("Boote nach Tastendruck letzte Auswahl!" + std::string(42, ' '), 0) == 0) {
      return row;
    }
  }
  return -1;
}

struct FallbackCase {
  std::string label;
  bool menuInstalled;
  std::uint32_t totalSectors;
  std::uint32_t partitionSector;
  bool failBootSectorRead;
};

TEST(QemuBoot, LoaderFallsBackToTheLastChoice) {
  const FallbackCase cases[] = {
      {"sector 2 cleared", false, 16 * 63 * 4, 63, false},
      // The image ends inside the first track, so reading sectors 2 to 17
      // fails for real under SeaBIOS, which would allow a read across a track.
      {"disk shorter than 17 sectors", true, 16, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempFolder dir;
    TestDisk disk;
    disk.totalSectors = c.totalSectors;
    disk.entries = {{" FIRST", c.partitionSector, c.totalSectors - c.partitionSector, 0x06}};
    disk.lastBootEntry = 0;
    disk.menuInstalled = c.menuInstalled;
    const std::string image = (dir.path / "disk.img").string();
    testing::WriteFile(image, BuildDiskImage(disk));
    QemuMachine pc("file=" + image + ",format=raw,if=ide");

    // The text ends at "Auswahl!" with the cursor right behind it.
    EXPECT_SCREEN(pc, [&](const TextScreen& s) {
      const int row = LoaderMessageRow(s);
      return row >= 0 && pc.Cursor() == std::make_pair(row + 1, 38);
    });
    pc.SendKey("x");
    const auto slot = RecordFor(disk.entries[0], disk.geometry, 0x80);
    EXPECT_SCREEN(pc, [&](const TextScreen& s) { return ProbeShown(s, " FIRST", slot); });
  }
}

TEST(QemuBoot, LoaderHandsAFailedFallbackToTheBios) {
  testing::TempFolder dir;
  TestDisk disk;
  disk.totalSectors = 16 * 63 * 4;
  disk.entries = {{" FIRST", 63, 1000, 0x06}};
  disk.lastBootEntry = 0;
  disk.menuInstalled = false;
  const std::string image = (dir.path / "disk.img").string();
  testing::WriteFile(image, BuildDiskImage(disk));
  QemuMachine pc(BlkdebugDrive(dir, image, "read_aio", 63));
  int row = -1;
  EXPECT_SCREEN(pc, [&](const TextScreen& s) { return (row = LoaderMessageRow(s)) >= 0; });
  pc.SendKey("x");
  // INT 18h: SeaBIOS reports the failed boot below the loader's message.
  EXPECT_SCREEN(pc, [&](const TextScreen& s) {
    for (const auto& line : s.cp437) {
      if (line.find("No bootable device") != std::string::npos) return true;
    }
    return false;
  });
}

}  // namespace
}  // namespace torvik::test
