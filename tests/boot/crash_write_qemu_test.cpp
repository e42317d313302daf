// Power lost in the middle of a write: Save, an installation and a
// deinstallation are cut after each single sector in turn (a transfer of
// several sectors lands sector by sector), and the image then boots under
// QEMU. It must boot as before the operation or as after it: the same
// screen, and the same partition started from its last menu entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "boot/demo_install.h"
#include "tests/doubles/memory_device.h"
#include "install/boot_entry_edit.h"
#include "install/deinstall_track.h"
#include "install/entry_append.h"
#include "install/installation_write.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"
#include "install/track_model.h"
#include "tests/boot/qemu_machine.h"
#include "tests/boot/test_disk.h"
#include "tests/disk/power_cut_device.h"
#include "tests/temp_folder.h"
#include "tools/demo_image.h"

namespace torvik::test {
namespace {

using Image = std::vector<std::uint8_t>;

constexpr DiskGeometry kDemoGeometry{kDemoCylinders - 1, kDemoHeads - 1, kDemoSectorsPerTrack};
// Only the first track is ever written; the image behind it is the demo's.
constexpr std::size_t kTrackBytes = kDemoSectorsPerTrack * kSectorSize;

using testing::PowerCutDevice;

struct Operation {
  std::string name;
  Image before;
  std::function<void(SectorDevice&)> run;
};

// The operation on `before` with the power cut after `budget` sectors.
Image RunCut(const Operation& op, std::optional<std::size_t> budget, std::size_t* landed) {
  MemoryDevice memory(kDemoGeometry);
  std::ranges::copy(op.before, memory.Bytes().begin());
  PowerCutDevice device(memory, budget);
  op.run(device);
  if (landed != nullptr) *landed = device.Landed();
  return {memory.Bytes().begin(), memory.Bytes().end()};
}

bool AnyRowHas(const TextScreen& s, std::string_view text) {
  return std::ranges::any_of(
      s.cp437, [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

std::string Rows(const TextScreen& s) {
  std::string text;
  for (const std::string& row : s.cp437) text += row + "\n";
  return text;
}

// What a PC does with the image: the screen it settles on at power-on, and
// for a boot menu the screen after choosing its last entry (Up from the
// first turns over to it) and Enter.
std::string Boot(const Image& image, const std::string& path) {
  testing::WriteFile(path, image);
  QemuMachine pc("file=" + path + ",format=raw,if=ide");
  bool matched = false;
  // The menu's title or the plain loader's message, on a settled screen so
  // that a menu still being drawn is not taken.
  TextScreen screen = pc.WaitFor(
      [&](const TextScreen& s) {
        return AnyRowHas(s, "Boot-Manager") || AnyRowHas(s, kDemoMbrMessage);
      },
      matched);
  if (!matched) return "no settled screen:\n" + screen.Dump();
  std::string seen = Rows(screen);
  if (!AnyRowHas(screen, "Boot-Manager")) return seen;
  pc.SendKey("up");
  pc.SendKey("ret");
  // A started partition, or a message of the menu or the BIOS: whatever the
  // boot ends in, read once it stands whole.
  screen = pc.WaitFor(
      [](const TextScreen& s) {
        return AnyRowHas(s, "PROBE") || AnyRowHas(s, "press any key") ||
               AnyRowHas(s, "No bootable device");
      },
      matched);
  return seen + "-- last entry chosen --\n" + Rows(screen);
}

// Every crash point of every operation booted, several PCs at a time; an
// image equal to the one before or after boots as that one does, so only
// the torn ones that differ from both take a boot of their own.
void ExpectEveryCrashBootsBeforeOrAfter(const std::vector<Operation>& operations) {
  if (FindOnPath("qemu-system-i386").empty()) GTEST_SKIP() << "qemu-system-i386 is not on PATH";
  const testing::TempFolder folder;
  struct Crash {
    std::size_t op;
    std::size_t landed;
    Image image;
  };
  std::vector<Crash> torn;
  std::vector<Image> befores, afters;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    std::size_t total = 0;
    befores.push_back(operations[i].before);
    afters.push_back(RunCut(operations[i], std::nullopt, &total));
    ASSERT_NE(afters.back(), befores.back()) << operations[i].name << " changed nothing";
    for (std::size_t k = 1; k < total; ++k) {
      Image image = RunCut(operations[i], k, nullptr);
      if (image != befores.back() && image != afters.back()) torn.push_back({i, k, image});
    }
  }
  // Boots: before and after of each operation, then every torn image.
  std::vector<std::future<std::string>> boots;
  int file = 0;
  auto boot = [&](const Image& image) {
    const std::string path = (folder.path / ("disk" + std::to_string(file++) + ".img")).string();
    return std::async(std::launch::async, [&image, path] { return Boot(image, path); });
  };
  for (std::size_t i = 0; i < operations.size(); ++i) {
    boots.push_back(boot(befores[i]));
    boots.push_back(boot(afters[i]));
  }
  for (const Crash& crash : torn) boots.push_back(boot(crash.image));
  std::vector<std::string> seen;
  for (auto& b : boots) seen.push_back(b.get());
  for (std::size_t i = 0; i < operations.size(); ++i) {
    EXPECT_NE(seen[2 * i], seen[2 * i + 1])
        << operations[i].name << ": before and after boot alike, so the test tells nothing";
  }
  for (std::size_t t = 0; t < torn.size(); ++t) {
    const std::size_t i = torn[t].op;
    const std::string& got = seen[2 * operations.size() + t];
    EXPECT_TRUE(got == seen[2 * i] || got == seen[2 * i + 1])
        << operations[i].name << ", power cut after " << torn[t].landed << " sector(s):\n"
        << got << "before:\n"
        << seen[2 * i] << "after:\n"
        << seen[2 * i + 1];
  }
  std::printf("%zu operations, %zu torn images booted, %zu boots in all\n", operations.size(),
              torn.size(), boots.size());
}

Image PlainDemo() { return BuildDemoImage(); }

Image InstalledDemo() {
  Image image = BuildDemoImage();
  const auto track = ComposeInstalledTrack(std::span<const std::uint8_t, 512>(image.data(), 512));
  std::ranges::copy(track.mbr, image.begin());
  std::ranges::copy(track.program, image.begin() + kSectorSize);
  return image;
}

// A Save of the installed demo disk after `change` to the working buffers.
Operation SaveAfter(std::string name, std::function<void(TrackModel&)> change) {
  return {std::move(name), InstalledDemo(), [change](SectorDevice& device) {
            TrackModel model;
            ASSERT_TRUE(ReadTrack(device, model).Succeeded());
            change(model);
            SaveTrack(device, model);
          }};
}

TEST(CrashAtEveryWrite, InstallationAndDeinstallationBootTheOldOrTheNewState) {
  const Image plain = PlainDemo();
  const Image installed = InstalledDemo();
  MbrSector mbr, saved, previousMbr;
  ProgramSectors program, previous;
  std::copy_n(plain.begin() + kSectorSize, kProgramSize, previous.begin());
  std::copy_n(installed.begin(), kSectorSize, mbr.begin());
  std::copy_n(installed.begin() + kSectorSize, kProgramSize, program.begin());
  std::copy_n(plain.begin(), kSectorSize, saved.begin());
  previousMbr = saved;
  ExpectEveryCrashBootsBeforeOrAfter({
      {"installation", plain,
       [=](SectorDevice& d) { WriteInstallation(d, mbr, program, previousMbr, previous); }},
      {"deinstallation", installed, [=](SectorDevice& d) { DeinstallTrack(d, saved); }},
  });
}

TEST(CrashAtEveryWrite, SaveBootsTheOldOrTheNewState) {
  ExpectEveryCrashBootsBeforeOrAfter({
      SaveAfter("rename entry 1",
                [](TrackModel& m) {
                  const std::uint8_t type = BootEntrySlot(m.CurrentMbr, 0)[kEntryType];
                  StoreEntryEdit(m.CurrentMbr, m.Program, 1, kDemoGeometry, std::nullopt, type,
                                 "Renamed");
                }),
      SaveAfter("new type of entry 2",
                [](TrackModel& m) {
                  const auto line = MenuLine(m.Program, 2);
                  const std::string name(line.begin() + kLineNameOffset,
                                         line.begin() + kLineNameOffset + kLineNameSize);
                  StoreEntryEdit(m.CurrentMbr, m.Program, 2, kDemoGeometry, std::nullopt, 0x17,
                                 name);
                }),
      SaveAfter("add an entry",
                [](TrackModel& m) {
                  AppendBootEntry(m, 2, ReadEntry(BootEntrySlot(m.CurrentMbr, 0)), "Again");
                }),
      SaveAfter("remove the last entry", [](TrackModel& m) { RemoveBootEntry(m, 2, 2); }),
  });
}

}  // namespace
}  // namespace torvik::test
