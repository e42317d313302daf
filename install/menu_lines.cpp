#include "install/menu_lines.h"

#include <algorithm>
#include <cassert>

namespace torvik {

void MakeEntryLine(std::span<std::uint8_t, kMenuLineSize> line, std::string_view name) {
  std::ranges::fill(line, ' ');
  line[kLineFrameLeft] = kFrameVertical;
  line[kLineFrameRight] = kFrameVertical;
  line[kLineTerminator] = 0;
  const std::size_t shown = std::min(name.size(), kLineNameSize);
  std::copy_n(name.begin(), shown, line.begin() + kLineNameOffset);
}

void MakeBottomFrame(std::span<std::uint8_t, kMenuLineSize> line) {
  std::ranges::fill(line, kFrameHorizontal);
  line[kLineFrameLeft] = kFrameBottomLeft;
  line[kLineFrameRight] = kFrameBottomRight;
  line[kLineTerminator] = 0;
}

void CloseMenu(ProgramSectors& program, int entries) {
  assert(entries >= 0 && entries <= kBootEntryCount);
  MakeBottomFrame(MenuLine(program, entries + 1));
  // With 13 entries the line after the frame is line 15 itself.
  if (entries + 2 <= kMenuClosingLine) MenuLine(program, entries + 2)[kLineFrameLeft] = 0;
  MenuLine(program, kMenuClosingLine)[kLineFrameLeft] = 0;
}

int MenuEntryCount(const ProgramSectors& program) {
  int entries = 0;
  while (entries < kBootEntryCount) {
    const auto line = MenuLine(program, entries + 1);
    if (line[kLineFrameLeft] == 0 || line[kLineNameOffset] == kFrameHorizontal) break;
    ++entries;
  }
  return entries;
}

}  // namespace torvik
