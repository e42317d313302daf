#pragma once
// Shortcuts for starting the boot programs in the emulator the way the BIOS
// and the loader start them.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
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

// Registers that a failed INT 13h call may hand back changed. Each program
// is given only those it must load anew before every attempt: DL stays, as
// the reset after a failure goes to the drive the transfer named.
enum ScrambledRegister : unsigned {
  kScrambleBx = 1u << 0,
  kScrambleCx = 1u << 1,
  kScrambleDh = 1u << 2,
  kScrambleSi = 1u << 3,
  kScrambleDi = 1u << 4,
};

// Values no boot program loads itself; DI = 1 ends at once a retry count
// kept in DI.
inline void Scramble(Registers& r, unsigned which) {
  if (which & kScrambleBx) r.bx = 0xDEAD;
  if (which & kScrambleCx) r.cx = 0xBEEF;
  if (which & kScrambleDh) r.dx = static_cast<std::uint16_t>(0x5A00 | (r.dx & 0xFF));
  if (which & kScrambleSi) r.si = 0x5151;
  if (which & kScrambleDi) r.di = 0x0001;
}

// The INT 13h calls in the order issued: W = write, R = read, 0 = reset,
// X = extensions check (41h), E = extended read (42h), and with `queries`
// Q = drive parameters (08h), which the menu asks only to decide how to read.
inline std::string DiskTrace(const BiosEmulator& emulator, bool queries = false) {
  std::string trace;
  for (const auto& call : emulator.Calls()) {
    if (call.interrupt != 0x13) continue;
    const auto f = call.Function();
    if (f == 0x08 && !queries) continue;
    trace += f == 0x00   ? "0"
             : f == 0x02 ? "R"
             : f == 0x03 ? "W"
             : f == 0x41 ? "X"
             : f == 0x42 ? "E"
             : f == 0x08 ? "Q"
                         : "?";
  }
  return trace;
}

inline std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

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

// The registers a started partition finds, as the menu hands over the
// 16-byte entry `slot` it chose: DL = 80h and DH, CX from the entry, DS:SI
// on the entry's copy in memory, segments 0, SP = 7C00h.
inline void ExpectHandOver(BiosEmulator& emulator, std::span<const std::uint8_t, 16> slot) {
  const Registers r = emulator.ReadRegisters();
  EXPECT_EQ(r.dx, 0x80 | slot[1] << 8);
  EXPECT_EQ(r.cx, slot[2] | slot[3] << 8);
  EXPECT_EQ(r.si, kLastBootSlotAddress);
  EXPECT_EQ(r.ds, 0);
  EXPECT_EQ(r.es, 0);
  EXPECT_EQ(r.ss, 0);
  EXPECT_EQ(r.sp, 0x7C00);
  const auto recorded = emulator.ReadMemory(kLastBootSlotAddress, 16);
  EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), slot.begin()))
      << "DS:SI names the entry";
}

}  // namespace torvik::test
