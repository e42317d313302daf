#pragma once
// The lines of the boot menu that the tool writes: an entry line with a
// name, the bottom frame, and the zero bytes that end the menu.
#include <cstdint>
#include <span>
#include <string_view>

#include "disk_format/track_layout.h"

namespace torvik {

// Bytes 5 to 44: the name cut to 40 characters and padded with blanks. The
// frame, the blanks around the name and the terminator stay as they are.
void WriteLineName(std::span<std::uint8_t, kMenuLineSize> line, std::string_view name);

// 0xBA, four blanks, the name from byte 5 (at most 40 characters, the rest
// blank), a blank, 0xBA and the terminating 0x00.
void MakeEntryLine(std::span<std::uint8_t, kMenuLineSize> line, std::string_view name);

// 0xC8, 45 times 0xCD, 0xBC and 0x00.
void MakeBottomFrame(std::span<std::uint8_t, kMenuLineSize> line);

// With `entries` entry lines (0 to 13) in place: the bottom frame on line
// entries + 1, byte 0 of the line after it zero, and byte 0 of line 15 zero,
// so that the menu is closed within the program whatever follows.
void CloseMenu(ProgramSectors& program, int entries);

// Entry lines from line 1 on, up to 13, before the bottom frame (whose name
// field starts with 0xCD) or the end of the menu (byte 0 zero). A menu whose
// line 1 is the bottom frame has none.
int MenuEntryCount(const ProgramSectors& program);

}  // namespace torvik
