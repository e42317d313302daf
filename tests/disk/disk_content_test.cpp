// What a disk holds as a whole, on images made by the tools of the field:
// only a DOS partition table, or nothing, is fit for the boot manager.
#include "disk/disk_content.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/disk/tool_made_image.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

// The sector starts zeroed, so a file that cannot be opened, or is shorter than a sector, leaves
// zeros where nothing was read.
MbrSector SectorOne(const std::string& path) {
  MbrSector sector{};
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(sector.data()), kSectorSize);
  return sector;
}

TEST(DiskContent, OnlyADosTableOrNothingIsFitAndTheRestIsNamed) {
  struct Case {
    const char* name;
    const char* tool;
    const char* command;
    bool fit;
    // Serves twice: as the complete DiskContentText and as the words after "This disk holds " in
    // the refusal.
    const char* holds;
  };
  // The empty case runs the command true, which leaves the image untouched. The dos case is the
  // only fit one that carries a table.
  const Case cases[] = {
      {"empty", "truncate", "true", true, "no partition table and no file system"},
      {"dos", "sfdisk", "printf 'label: dos\\n,1M,83\\n,,7\\n' | sfdisk \"$IMG\"", true,
       "a DOS partition table"},
      {"gpt", "sfdisk", "printf 'label: gpt\\n,1M\\n' | sfdisk \"$IMG\"", false,
       "a GPT partition table"},
      // A protective entry beside others: a hybrid table counts as the GPT's.
      {"hybrid", "sfdisk", "printf 'label: dos\\n,1M,ee\\n,1M,83\\n' | sfdisk \"$IMG\"", false,
       "a GPT partition table"},
      {"sun", "sfdisk", "printf 'label: sun\\n' | sfdisk \"$IMG\"", false, "a Sun partition table"},
      {"vfat", "mkfs.vfat", "mkfs.vfat \"$IMG\"", false, "a vfat file system on the whole disk"},
      {"exfat", "mkfs.exfat", "mkfs.exfat \"$IMG\"", false,
       "an exfat file system on the whole disk"},
      {"ntfs", "mkfs.ntfs", "mkfs.ntfs -F -Q \"$IMG\"", false,
       "an ntfs file system on the whole disk"},
      {"luks", "cryptsetup",
       "printf x | cryptsetup luksFormat -q --type luks1 --pbkdf-force-iterations 1000 "
       "--key-file=- \"$IMG\"",
       false, "a LUKS encrypted volume on the whole disk"},
  };
  const testing::TempFolder folder;
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ToolMadeImage image =
        testing::MakeToolImage(folder.path, std::string(c.name) + ".img", 4, c.tool, c.command);
    // An empty path means the image could not be made here. The reason is kept and the loop goes
    // on, so one absent tool does not hide the other cases.
    if (image.path.empty()) {
      skipped += std::string(" ") + c.name + ": " + image.missing + ";";
      continue;
    }
    const DiskContent content = ProbeDiskContent(image.path, SectorOne(image.path));
    EXPECT_EQ(content.error, "");
    EXPECT_EQ(FitForBootManager(content), c.fit);
    EXPECT_EQ(DiskContentText(content), c.holds);
    const std::string refusal = InstallRefusalText(content);
    if (c.fit) {
      EXPECT_EQ(refusal, "");
    } else {
      // rfind with position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(refusal.rfind(std::string("This disk holds ") + c.holds, 0), 0u) << refusal;
      EXPECT_NE(refusal.find("needs a disk partitioned with a DOS partition table"),
                std::string::npos);
      // The two sides must agree: the extra phrase appears exactly when a type was found for the
      // whole disk, as with a file system, and is absent for GPT and Sun tables.
      EXPECT_EQ(refusal.find(", not a partition table") != std::string::npos,
                !content.wholeDiskType.empty())
          << refusal;
    }
  }
  // GTEST_SKIP leaves the test at once, so it waits until all cases have run. A failure recorded
  // earlier still makes the test fail.
  if (!skipped.empty()) GTEST_SKIP() << "not made here:" << skipped;
}

TEST(DiskContent, ADiskThatCannotBeExaminedIsNotFit) {
  // A blank first sector would by itself look like the empty disk, which is fit, so the failed
  // probe has to decide the outcome.
  const DiskContent content = ProbeDiskContent("/nonexistent/disk.img", MbrSector{});
  EXPECT_NE(content.error, "");
  EXPECT_FALSE(FitForBootManager(content));
  EXPECT_EQ(InstallRefusalText(content).rfind("This disk could not be examined: ", 0), 0u);
}

}  // namespace
}  // namespace torvik
