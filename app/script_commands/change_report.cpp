/*
 * Names the differences between two images of the track so that a dry run can print them.
 * ChangedRanges walks both images byte by byte and asks ByteMeaning what each differing byte
 * holds; changes of one meaning with nothing else between them grow into one range. ByteMeaning
 * splits the work by sector, between the master boot record and the program. ChangeReportText
 * turns the ranges into text and relies on their ascending order for its headings.
 */
#include "app/script_commands/change_report.h"

#include <cstdio>

#include "disk_format/track_layout.h"

namespace torvik {
namespace {

// The tests run from the end of the sector down, so a later one can rely on the offset lying below
// the areas already ruled out. With 16-byte entries, 20 bytes into the partition table gives 20 /
// 16 + 1, slot 2.
std::string SectorOneMeaning(std::size_t offset, bool bootManager) {
  if (offset >= kSignatureOffset) return "boot signature";
  if (offset >= kPartitionTableOffset) {
    return "slot " + std::to_string((offset - kPartitionTableOffset) / kPartitionEntrySize + 1);
  }
  const bool signature =
      offset >= kDiskSignatureOffset && offset < kDiskSignatureOffset + kDiskSignatureSize;
  if (!bootManager) return signature ? "disk signature" : "boot code";
  if (offset < kBootEntryTableOffset) return "loader code";
  const std::string entry =
      "entry " + std::to_string((offset - kBootEntryTableOffset) / kPartitionEntrySize + 1);
  return signature ? entry + " (over the disk signature)" : entry;
}

std::string ProgramMeaning(std::size_t offset) {
  if (offset < kMenuTextOffset) return "boot menu code";
  if (offset < kMenuLine0Offset) return "menu title";
  if (offset < kTailCodeOffset) {
    const std::size_t line = (offset - kMenuLine0Offset) / kMenuLineSize;
    return line == 0 ? "menu separator line" : "menu line " + std::to_string(line);
  }
  return "boot menu code";
}

std::string Hex(std::size_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%03zX", value);
  return text;
}

}  // namespace

std::string ByteMeaning(int sector, std::size_t offset, bool bootManager);

namespace {

// Whether every byte after `from` up to `to` means `meaning`: a range never
// reaches over bytes of another meaning.
bool SameMeaningBetween(int sector, std::size_t from, std::size_t to, const std::string& meaning,
                        bool bootManager) {
  // The caller has compared both ends already. The gap can still differ, as when boot code lies on
  // both sides of the disk signature.
  for (std::size_t offset = from + 1; offset < to; ++offset) {
    if (ByteMeaning(sector, offset, bootManager) != meaning) return false;
  }
  return true;
}

}  // namespace

std::string ByteMeaning(int sector, std::size_t offset, bool bootManager) {
  if (sector == kMbrSectorNumber) return SectorOneMeaning(offset, bootManager);
  if (sector >= kProgramFirstSector && sector < kProgramFirstSector + kProgramSectorCount) {
    return ProgramMeaning(static_cast<std::size_t>(sector - kProgramFirstSector) * kSectorSize +
                          offset);
  }
  return "sector " + std::to_string(sector);
}

std::vector<ChangedRange> ChangedRanges(const TrackSpan& before, const TrackSpan& after) {
  const bool bootManager =
      IsInstalled(MbrOf(before), ProgramOf(before)) || IsInstalled(MbrOf(after), ProgramOf(after));
  std::vector<ChangedRange> ranges;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    // With 512-byte sectors, index 600 is sector 2, offset 88.
    const int sector = static_cast<int>(i / kSectorSize) + kMbrSectorNumber;
    const std::size_t offset = i % kSectorSize;
    std::string meaning = ByteMeaning(sector, offset, bootManager);
    // Changes at offsets 10, 11 and 15 of one meaning end as First 10, Last 15, Changed 3.
    if (!ranges.empty() && ranges.back().Sector == sector && ranges.back().Meaning == meaning &&
        SameMeaningBetween(sector, ranges.back().Last, offset, meaning, bootManager)) {
      ranges.back().Last = offset;
      ++ranges.back().Changed;
    } else {
      ranges.push_back({sector, offset, offset, 1, std::move(meaning)});
    }
  }
  return ranges;
}

std::string ChangeReportText(const std::vector<ChangedRange>& ranges) {
  if (ranges.empty()) return "nothing changes\n";
  std::string text;
  // No real sector is 0, so the first range always gets a heading.
  int sector = 0;
  for (const ChangedRange& r : ranges) {
    if (r.Sector != sector) {
      sector = r.Sector;
      text += "sector " + std::to_string(sector) + ":\n";
    }
    const std::size_t span = r.Last - r.First + 1;
    std::string count = std::to_string(r.Changed) + (r.Changed == 1 ? " byte" : " bytes");
    // Three changed bytes in a span of six read "3 bytes of 6"; a solid run shows the count alone.
    if (r.Changed != span) count += " of " + std::to_string(span);
    text += "  " + Hex(r.First) + "-" + Hex(r.Last) + "  " + r.Meaning + " (" + count + ")\n";
  }
  return text;
}

}  // namespace torvik
