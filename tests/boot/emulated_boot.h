#pragma once
// Shortcuts for starting the boot programs in the emulator the way the BIOS
// and the loader start them.
#include <string>

#include "tests/boot/bios_emulator.h"

namespace torvik::test {

inline constexpr std::uint16_t kBiosEntry = 0x7C00;
inline constexpr std::uint16_t kMenuEntry = 0x0800;
inline constexpr std::uint16_t kMbrCopy = 0x0600;
inline constexpr std::uint16_t kLastBootSlotAddress = 0x07CE;

// The loader's message as it appears on the teletype.
inline const std::string kLoaderMessage =
    "Boot-Manager kann nicht geladen werden!\r\nBoote nach Tastendruck letzte Auswahl!";

// Sector 1 loaded at 7C00h, entered as a BIOS enters it (DL = 80h, the
// other registers as SeaBIOS leaves them, which the loader must not rely on).
inline StopReason StartLoader(BiosEmulator& emulator) {
  emulator.WriteMemory(kBiosEntry, emulator.Disk().size() >= 512
                                       ? std::span<const std::uint8_t>(emulator.Disk()).first(512)
                                       : std::span<const std::uint8_t>());
  Registers r;
  r.dx = 0x0080;
  r.sp = 0x6F00;
  r.ds = r.es = r.ss = 0x0040;  // the loader must set its segments itself
  return emulator.Start(kBiosEntry, r);
}

// The menu started as the loader leaves it: sector 1 at 0600h, sectors 2 to
// 4 at 0800h, DS = ES = SS = 0, SP = 7C00h.
inline StopReason StartMenu(BiosEmulator& emulator) {
  const auto& disk = emulator.Disk();
  emulator.WriteMemory(kMbrCopy, std::span<const std::uint8_t>(disk).first(512));
  emulator.WriteMemory(kMenuEntry, std::span<const std::uint8_t>(disk).subspan(512, 1536));
  Registers r;
  r.dx = 0x0080;
  r.sp = 0x7C00;
  return emulator.Start(kMenuEntry, r);
}

}  // namespace torvik::test
