#pragma once
// Disk images for the command tests: made by sfdisk, as users make them,
// and run through the commands in this process (standard output and error
// caught), with backups going to a folder of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/script_commands/script_commands.h"
#include "disk/bios_disk.h"
#include "tests/temp_folder.h"

namespace torvik::testing {

// What the commands are told with --geometry and the in-memory disk of the
// headless runs reports: 40 cylinders of 16 heads and 63 sectors.
inline constexpr DiskGeometry kScriptGeometry{.MaxCylinder = 39, .MaxHead = 15, .MaxSector = 63};
inline constexpr const char* kScriptGeometryText = "40/16/63";
inline constexpr std::uint64_t kScriptDiskSectors = 40960;  // 20 MiB

// A 20 MiB image partitioned by sfdisk from `script` (its input); false when
// sfdisk failed.
inline bool MakeSfdiskImage(const std::filesystem::path& image, const std::string& script) {
  const std::string command = "rm -f '" + image.string() + "' && truncate -s 20M '" +
                              image.string() + "' && printf '" + script + "' | sfdisk -q '" +
                              image.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A FAT16, a Linux and an NTFS partition, the first one active.
inline constexpr const char* kThreePartitions = "label: dos\\n,8M,6,*\\n,4M,83\\n,,7\\n";

struct CommandRun {
  int exitCode = -1;
  std::string out, err;
};

class ScriptDiskTest : public ::testing::Test {
 public:
  // Runs `torvik ARGS...`; backups go to the test's folder unless off.
  CommandRun Run(std::vector<std::string> args, bool backups = false) {
    CommandRun run;
    ScriptContext context{[&run](std::string_view text) {
                            run.out += text;
                            return true;
                          },
                          [&run](std::string_view text) { run.err += text; },
                          {.Enabled = backups, .Folder = (folder.path / "state").string()}};
    run.exitCode = RunScriptCommand(args, context);
    return run;
  }
  // The same with the test geometry and --yes appended.
  CommandRun RunYes(std::vector<std::string> args, bool backups = false) {
    args.insert(args.end(), {"--geometry", kScriptGeometryText, "--yes"});
    return Run(std::move(args), backups);
  }
  std::filesystem::path Path(const std::string& name) const { return folder.path / name; }
  // The sfdisk image under `name`.
  std::string ThreePartitionImage(const std::string& name) {
    const std::filesystem::path path = Path(name);
    EXPECT_TRUE(MakeSfdiskImage(path, kThreePartitions)) << "sfdisk failed";
    return path.string();
  }
  // The sfdisk image with the boot manager and its three partitions as entries.
  std::string InstalledImage(const std::string& name) {
    const std::string path = ThreePartitionImage(name);
    const CommandRun run = RunYes({"install", path, "1", "2", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return path;
  }

  TempFolder folder;
};

}  // namespace torvik::testing
