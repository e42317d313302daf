/*
 * Draws menu lines in place and counts them again by the marks it draws: MenuEntryCount stops at
 * the frame or zero that CloseMenu leaves behind the last entry.
 */
#include "install/menu_lines.h"

#include <algorithm>
#include <cassert>

namespace torvik {

void WriteLineName(std::span<std::uint8_t, kMenuLineSize> line, std::string_view name) {
  const auto field = line.subspan<kLineNameOffset, kLineNameSize>();
  std::ranges::fill(field, ' ');
  // substr clips a long name and accepts an empty one, which leaves the field blank.
  std::ranges::copy(name.substr(0, kLineNameSize), field.begin());
}

void MakeEntryLine(std::span<std::uint8_t, kMenuLineSize> line, std::string_view name) {
  std::ranges::fill(line, ' ');
  line[kLineFrameLeft] = kFrameVertical;
  line[kLineFrameRight] = kFrameVertical;
  line[kLineTerminator] = 0;
  WriteLineName(line, name);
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
