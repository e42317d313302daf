#pragma once
// What a write would change on sectors 1 to 5, as a dry run tells it: per
// sector the runs of bytes that differ, each named by what it holds there
// (entry n, slot n, menu line n, the signatures).
#include <cstddef>
#include <string>
#include <vector>

#include "install/track_span.h"

namespace torvik {

struct ChangedRange {
  int Sector = 0;         // 1 to 5
  std::size_t First = 0;  // offsets inside the sector
  std::size_t Last = 0;
  std::size_t Changed = 0;  // bytes of First..Last that differ
  std::string Meaning;
  bool operator==(const ChangedRange&) const = default;
};

// The changed bytes of `after` against `before`, in ascending order: a range
// per stretch of one meaning, from its first changed byte to its last (the
// unchanged bytes between them counted out). Boot entries are named as
// such when either side carries the boot manager; otherwise those bytes are
// some other loader's code.
std::vector<ChangedRange> ChangedRanges(const TrackSpan& before, const TrackSpan& after);

// What a byte at `offset` of sector `sector` (1 to 5) holds.
std::string ByteMeaning(int sector, std::size_t offset, bool bootManager);

// One line a range, grouped under a line per sector ("sector 1:"), or
// "nothing changes" when there are none. Ends in a newline.
std::string ChangeReportText(const std::vector<ChangedRange>& ranges);

}  // namespace torvik
