/*
 * Copies the image, then draws a line for each leading boot entry of newMbr, which must therefore
 * be filled in beforehand.
 */
#include "install/menu_program.h"

#include "disk/partition_types.h"
#include "install/menu_lines.h"

namespace torvik {

void BuildMenuProgram(const ProgramSectors& menuImage, const MbrSector& newMbr,
                      ProgramSectors& program) {
  program = menuImage;
  int entries = 0;
  while (entries < kBootEntryCount) {
    const std::uint8_t type = BootEntrySlot(newMbr, entries)[kEntryType];
    // An entry behind an empty slot gets no line.
    if (type == kTypeEmpty) break;
    MakeEntryLine(MenuLine(program, entries + 1), PartitionTypeName(type));
    ++entries;
  }
  CloseMenu(program, entries);
}

}  // namespace torvik
