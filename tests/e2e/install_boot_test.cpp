// The whole road: the real binary installs the boot manager on the demo
// disk in a real terminal, and a PC booted from that disk shows the menu in
// the chosen order and starts the chosen partition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "boot/boot_images.h"
#include "boot/partition_probe.h"
#include "disk_format/chs.h"
#include "disk_format/bytes.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"
#include "tests/boot/emulated_boot.h"
#include "tests/boot/qemu_machine.h"
#include "tests/e2e/binary_steps.h"
#include "tests/e2e/tmux_session.h"
#include "tests/temp_folder.h"

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;

TEST(InstallAndBoot, MovedPartitionsAreTheMenuInTheirOrderAndEnterStartsTheChosenOne) {
  const testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path image = folder.path / "disk.img";
  const fs::path saved = folder.path / "BOOTSECT.ORG";
  fs::copy_file(TORVIK_DEMO_IMAGE, image);
  std::vector<std::uint8_t> sector1Before = testing::ReadFile(image);
  ASSERT_GE(sector1Before.size(), 512u);
  sector1Before.resize(512);

  {
    TmuxSession session({TORVIK_BINARY, image.string()});
    InstallThroughDialog(
        session, [&] { ChooseTheDemosNtfsThenFat(session); }, saved);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session.WaitFor("HPFS/NTFS AS  HPFS/NTFS")) << session.Capture();
    const std::string screen = session.Capture();
    EXPECT_LT(screen.find("HPFS/NTFS AS"), screen.find("BIGDOS AS")) << screen;
    session.SendKeys({"M-x"});
    ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  }
  EXPECT_EQ(testing::ReadFile(saved), sector1Before) << "the saved file is the old sector 1, whole";

  test::QemuMachine pc("file=" + image.string() + ",format=raw,if=ide");
  bool matched = false;
  test::TextScreen screen = pc.WaitFor(
      [](const test::TextScreen& s) {
        return RowHas(s, 4, "\xBA \xF0>  HPFS/NTFS ") && RowHas(s, 5, "\xBA     BIGDOS ") &&
               RowHas(s, 6, "\xC8\xCD");
      },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
  pc.SendKey("down");
  pc.SendKey("ret");
  screen = pc.WaitFor(
      [](const test::TextScreen& s) { return RowHas(s, 20, "PROBE slot 1: FAT (06h), active"); },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
}

// A disk below 504 MiB as Linux users make it: sfdisk with its default
// alignment writes the first partition at sector 2048 and the start CHS
// fields for 255 heads (0/32/33, 8/73/2), where SeaBIOS gives the disk 16
// heads. Each partition starts with a probe boot sector named after it.
// Returns the starts sfdisk chose.
std::vector<std::uint32_t> PartitionLikeLinux(const fs::path& image) {
  { std::ofstream create(image); }
  fs::resize_file(image, 160ull << 20);  // sparse
  const std::string command =
      "printf 'label: dos\\n,16MiB,6\\n,,6\\n' | sfdisk -q '" + image.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  MbrSector mbr{};
  file.read(reinterpret_cast<char*>(mbr.data()), static_cast<std::streamsize>(mbr.size()));
  std::vector<std::uint32_t> starts;
  for (int slot = 1; slot <= 2; ++slot) {
    starts.push_back(Load32(PartitionSlot(mbr, slot), kEntryFirstSector));
    auto probe = PartitionProbeSector;
    const std::string name = "SFDISK " + std::to_string(slot);
    std::copy(name.begin(), name.end(), probe.begin() + kPartitionProbeNameOffset);
    file.seekp(static_cast<std::streamoff>(std::uint64_t{starts.back()} * 512));
    file.write(reinterpret_cast<const char*>(probe.data()),
               static_cast<std::streamsize>(probe.size()));
  }
  if (!file) return {};
  return starts;
}

// The first `sectors` sectors of the image.
std::vector<std::uint8_t> ImageStart(const fs::path& image, std::uint32_t sectors) {
  std::vector<std::uint8_t> bytes(std::size_t{sectors} * 512);
  std::ifstream in(image, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Boots the image, picks entry `entry` (1-based) and waits for its probe.
void BootEntry(const fs::path& image, int entry) {
  test::QemuMachine pc("file=" + image.string() + ",format=raw,if=ide");
  bool matched = false;
  test::TextScreen screen = pc.WaitFor(
      [](const test::TextScreen& s) {
        return RowHas(s, 4, "\xBA \xF0>") && RowHas(s, 6, "\xC8\xCD");
      },
      matched);
  ASSERT_TRUE(matched) << screen.Dump();
  for (int k = 1; k < entry; ++k) pc.SendKey("down");
  pc.SendKey("ret");
  const std::string probe = "PROBE SFDISK " + std::to_string(entry);
  screen = pc.WaitFor([&](const test::TextScreen& s) { return RowHas(s, 20, probe); }, matched);
  ASSERT_TRUE(matched) << screen.Dump();
}

TEST(InstallAndBoot, ADiskPartitionedBySfdiskBootsBothEntries) {
  const testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path image = folder.path / "disk.img";
  const std::vector<std::uint32_t> starts = PartitionLikeLinux(image);
  ASSERT_EQ(starts.size(), 2u) << "sfdisk failed";
  ASSERT_EQ(starts[0], 2048u);
  {
    TmuxSession session({TORVIK_BINARY, image.string()});
    InstallThroughDialog(session, [&] { session.SendLiteral(">>"); }, folder.path / "BOOTSECT.ORG",
                         {"Bytes 1B8h", "Partition 1 (BIGDOS): CHS fields not addressable",
                          "Partition 2 (BIGDOS): CHS fields not addressable"});
    ASSERT_FALSE(HasFatalFailure());
    session.SendKeys({"M-x"});
    ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Capture();
  }
  for (int entry : {1, 2}) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    BootEntry(image, entry);
    if (HasFatalFailure()) return;
  }

  // The same disk in the emulator with SeaBIOS's geometry and the disk
  // extensions: the fields as sfdisk wrote them make the menu ask for the
  // extensions; fields that the BIOS can address and that agree are read
  // as they stand, without a 41h call.
  // The emulator's disk ends behind the second probe; its AH=08h reports
  // SeaBIOS's last cylinder of the 160 MiB disk all the same.
  const auto installed = ImageStart(image, starts[1] + 1);
  for (const bool agreeing : {false, true}) {
    SCOPED_TRACE(agreeing ? "fields for 16 heads" : "fields as sfdisk wrote them");
    auto disk = installed;
    auto entry =
        std::span(disk).subspan(kBootEntryTableOffset + kPartitionEntrySize, kPartitionEntrySize);
    EntryFields fields = ReadEntry(
        std::span<const std::uint8_t, kPartitionEntrySize>(entry.data(), kPartitionEntrySize));
    ASSERT_EQ(fields.firstSector, starts[1]);
    if (agreeing) {
      const DiskGeometry seaBios{.MaxCylinder = 324, .MaxHead = 15, .MaxSector = 63};
      fields.first = ChsOfLinear(seaBios, fields.firstSector);
      WriteEntry(std::span<std::uint8_t, kPartitionEntrySize>(entry.data(), kPartitionEntrySize),
                 fields);
    }
    test::BiosEmulator emulator(disk, {16, 63});
    emulator.reportedLastCylinder = 324;
    emulator.extensions.present = true;
    emulator.AddStopAddress(test::kBiosEntry);
    ASSERT_EQ(test::ToString(test::StartMenu(emulator)),
              test::ToString(test::StopReason::WaitingForKey));
    emulator.PushKey(0x5000);  // Down
    emulator.PushKey(0x1C0D);  // Enter
    ASSERT_EQ(test::ToString(emulator.Resume()),
              test::ToString(test::StopReason::ReachedStopAddress));
    EXPECT_EQ(test::DiskTrace(emulator, true), agreeing ? "WQR" : "WQXE");
    const auto name = emulator.ReadMemory(test::kBiosEntry + kPartitionProbeNameOffset, 8);
    EXPECT_EQ(std::string(name.begin(), name.end()), "SFDISK 2");
  }
}

}  // namespace
}  // namespace torvik::e2e
