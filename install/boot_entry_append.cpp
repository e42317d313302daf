#include "install/boot_entry_append.h"

#include <algorithm>

#include "install/bytes.h"

namespace torvik {

void WriteEntryMenuLine(std::span<std::uint8_t, kMenuLineSize> line, std::string_view name) {
  std::ranges::fill(line, ' ');
  line[kLineFrameLeft] = kFrameVertical;
  line[kLineFrameRight] = kFrameVertical;
  line[kLineTerminator] = 0;
  const std::string_view shown = name.substr(0, kLineNameSize);
  std::ranges::copy(shown, line.begin() + kLineNameOffset);
}

void WriteBottomFrameLine(std::span<std::uint8_t, kMenuLineSize> line) {
  std::ranges::fill(line, kFrameHorizontal);
  line[kLineFrameLeft] = kFrameBottomLeft;
  line[kLineFrameRight] = kFrameBottomRight;
  line[kLineTerminator] = 0;
}

bool AppendOverwritesDiskSignature(const MbrSector& mbr, int n) {
  return n == kBootEntryCount - 1 && Load32(mbr, kDiskSignatureOffset) != 0;
}

bool AppendBootEntry(TrackModel& model, int n, const EntryFields& fields, std::string_view name) {
  if (n < 0 || n >= kBootEntryCount) return false;
  WriteEntry(BootEntrySlot(model.CurrentMbr, n), fields);
  // With n <= 12 the bottom frame lands on line 14 at most, and the closing
  // zero on line 15, which also closes a full menu.
  WriteEntryMenuLine(MenuLine(model.Program, n + 1), name);
  WriteBottomFrameLine(MenuLine(model.Program, n + 2));
  if (n + 3 < kMenuLineCount) MenuLine(model.Program, n + 3)[kLineFrameLeft] = 0;
  MenuLine(model.Program, kMenuClosingLine)[kLineFrameLeft] = 0;
  return true;
}

}  // namespace torvik
