/*
 * Checks four building blocks of the QEMU preview through their return values: the argument list
 * for a disk, the escaping of an option value, the refusal of a geometry and the lookup of a
 * program on a search path. The first three need nothing but literals. The lookup needs real files
 * in a temporary folder, because its answer depends on file type and execute permission.
 */
#include "app/preview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/temp_folder.h"

namespace torvik {
namespace {

TEST(Preview, ArgumentsNameTheDiskOnASnapshotWithTheToolsGeometry) {
  // Cylinders and heads count from 0, so the maxima 40 and 15 become lcyls=41 and lheads=16;
  // sectors count from 1, so 63 stays 63.
  const DiskGeometry geometry{.MaxCylinder = 40, .MaxHead = 15, .MaxSector = 63};
  // The file name itself contains ",snapshot=off". Left undoubled, that comma would end the name
  // and pass a second snapshot option.
  const std::vector<std::string> expected = {
      "qemu-system-i386",
      // clang-format off: option and value side by side
      "-display", "curses", "-nic", "none", "-drive",
      "if=none,id=disk0,format=raw,snapshot=on,file=/images/a,,snapshot=off.img", "-device",
      "ide-hd,drive=disk0,bus=ide.0,unit=0,bootindex=0,lcyls=41,lheads=16,lsecs=63",
      // clang-format on
  };
  EXPECT_EQ(PreviewArguments("/images/a,snapshot=off.img", geometry), expected);
}

TEST(Preview, CommasAreDoubledAndNothingElseChanges) {
  EXPECT_EQ(QemuOptionValue("a,b,,c"), "a,,b,,,,c");
  EXPECT_EQ(QemuOptionValue("/x y/=z:json:{}"), "/x y/=z:json:{}");
}

TEST(Preview, GeometryQemusBiosCannotShowIsNamed) {
  EXPECT_FALSE(PreviewGeometryProblem({.MaxCylinder = 1023, .MaxHead = 254, .MaxSector = 63}));
  const auto problem =
      PreviewGeometryProblem({.MaxCylinder = 1023, .MaxHead = 255, .MaxSector = 63});
  // Heads 0 to 255 make 256, one more than the 255 accepted above.
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("256 heads"), std::string::npos) << *problem;
}

TEST(Preview, FindsTheFirstExecutableOnThePath) {
  const testing::TempFolder folder;
  const std::filesystem::path& dir = folder.path;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  std::filesystem::create_directories(dir / "c" / "tool");  // a folder of that name
  std::ofstream(dir / "a" / "tool") << "not executable\n";
  std::ofstream(dir / "b" / "tool") << "#!/bin/sh\n";
  chmod((dir / "b" / "tool").c_str(), 0755);
  const std::string path =
      (dir / "c").string() + ":" + (dir / "a").string() + ":" + (dir / "b").string();
  // c/tool is a folder and a/tool lacks the execute bit, so the search passes both and reaches b.
  EXPECT_EQ(FindExecutable("tool", path), (dir / "b" / "tool").string());
  EXPECT_EQ(FindExecutable("tool", (dir / "a").string()), std::nullopt);
  EXPECT_EQ(FindExecutable("other", path), std::nullopt);
}

}  // namespace
}  // namespace torvik
