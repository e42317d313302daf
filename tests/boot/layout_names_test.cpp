// Every offset both languages name: the number boot/layout.inc gives it
// against the C++ constant of the same name with a k before it, so that a
// value changed on one side only fails here, by name. (The image tests read
// the assembled programs at the C++ offsets; this reads the NASM source.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// "Name equ 0x1CE" and "Name equ 13"; equates built from others are left out.
std::map<std::string, unsigned long> NumericEquates(const std::filesystem::path& path) {
  std::ifstream in(path);
  const std::regex line(R"(^(\w+)\s+equ\s+(0x[0-9A-Fa-f]+|[0-9]+)\s*(;.*)?$)");
  std::map<std::string, unsigned long> equates;
  std::string text;
  std::smatch m;
  while (std::getline(in, text)) {
    if (std::regex_match(text, m, line)) equates[m[1]] = std::stoul(m[2], nullptr, 0);
  }
  return equates;
}

TEST(LayoutNames, EveryTwinHoldsTheSameNumberInBothLanguages) {
  const auto equates = NumericEquates(std::filesystem::path(TORVIK_BOOT_DIR) / "layout.inc");
  ASSERT_FALSE(equates.empty()) << "layout.inc not read";
  const struct {
    const char* name;
    unsigned long value;
  } twins[] = {
      {"SectorSize", kSectorSize},
      {"BootDrive", kBootDrive},
      {"LoaderAreaSize", kLoaderAreaSize},
      {"LoaderMessageOffset", kLoaderMessageOffset},
      {"LoaderMessageEnd", kLoaderMessageEnd},
      {"BootEntryTableOffset", kBootEntryTableOffset},
      {"PartitionEntrySize", kPartitionEntrySize},
      {"BootEntryCount", kBootEntryCount},
      {"PartitionTableOffset", kPartitionTableOffset},
      {"LastBootSlotOffset", kLastBootSlotOffset},
      {"SignatureOffset", kSignatureOffset},
      {"EntryBootFlag", kEntryBootFlag},
      {"EntryStartHead", kEntryStartHead},
      {"EntryStartSector", kEntryStartSector},
      {"EntryType", kEntryType},
      {"EntryFirstSector", kEntryFirstSector},
      {"EntrySectorCount", kEntrySectorCount},
      {"MenuCodeEnd", kMenuCodeEnd},
      {"NoBootstrapMessageOffset", kNoBootstrapMessageOffset},
      {"DiskProblemMessageOffset", kDiskProblemMessageOffset},
      {"PressKeyMessageOffset", kPressKeyMessageOffset},
      {"MarkerOffset", kMarkerOffset},
      {"BlankOffset", kBlankOffset},
      {"SelectedEntryOffset", kSelectedEntryOffset},
      {"LineCountOffset", kLineCountOffset},
      {"MenuTextOffset", kMenuTextOffset},
      {"TitleLineOffset", kTitleLineOffset},
      {"YearLineOffset", kYearLineOffset},
      {"MenuLine0Offset", kMenuLine0Offset},
      {"MenuLineSize", kMenuLineSize},
      {"LongestMenuEndOffset", kLongestMenuEndOffset},
  };
  for (const auto& twin : twins) {
    const auto found = equates.find(twin.name);
    ASSERT_NE(found, equates.end()) << twin.name << " is not a number in layout.inc";
    EXPECT_EQ(found->second, twin.value) << twin.name;
  }
}

}  // namespace
}  // namespace torvik
