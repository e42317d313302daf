#pragma once
// Every byte offset of the first track of drive 0x80 (cylinder 0, head 0):
// sector 1 is the master boot record, sectors 2 to 4 the boot menu program.
// No other file spells these numbers; everything reaches the track through
// the names and accessors below.
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvik {

// ---- sectors of the track -------------------------------------------------

// one BIOS sector
inline constexpr std::size_t kSectorSize = 512;
// the master boot record is BIOS sector 1 of cylinder 0, head 0
inline constexpr std::uint8_t kMbrSectorNumber = 1;
// the boot menu program starts at BIOS sector 2
inline constexpr std::uint8_t kProgramFirstSector = 2;
// the boot menu program fills sectors 2, 3 and 4
inline constexpr std::uint8_t kProgramSectorCount = 3;
// 1536 bytes of boot menu program
inline constexpr std::size_t kProgramSize = kProgramSectorCount * kSectorSize;
// sector 5 is cleared with the program on deinstallation
inline constexpr std::uint8_t kClearedSectorAfterProgram = 5;
// the whole track is always drive 0x80
inline constexpr std::uint8_t kBootDrive = 0x80;
// the track lies on head 0 of cylinder 0: every transfer of it has cylinder
// byte 0 and the bare sector number as its sector byte
inline constexpr std::uint8_t kTrackHead = 0;
inline constexpr std::uint8_t kTrackCylinderByte = 0;

using MbrSector = std::array<std::uint8_t, kSectorSize>;
using ProgramSectors = std::array<std::uint8_t, kProgramSize>;

// ---- PartitionEntry: the standard 16-byte partition table record ----------

// one partition table (or boot entry) record
inline constexpr std::size_t kPartitionEntrySize = 16;
// 0x80 marks the active entry; boot code also uses it as the BIOS drive
inline constexpr std::size_t kEntryBootFlag = 0;
// start head
inline constexpr std::size_t kEntryStartHead = 1;
// start sector in bits 0-5, start cylinder bits 8-9 in bits 6-7
inline constexpr std::size_t kEntryStartSector = 2;
// start cylinder bits 0-7
inline constexpr std::size_t kEntryStartCylinder = 3;
// partition type, 0x00 = empty slot
inline constexpr std::size_t kEntryType = 4;
// end head
inline constexpr std::size_t kEntryEndHead = 5;
// end sector and end cylinder bits 8-9, packed like the start sector byte
inline constexpr std::size_t kEntryEndSector = 6;
// end cylinder bits 0-7
inline constexpr std::size_t kEntryEndCylinder = 7;
// 32-bit little-endian linear number of the first sector
inline constexpr std::size_t kEntryFirstSector = 8;
// 32-bit little-endian number of sectors
inline constexpr std::size_t kEntrySectorCount = 12;
// boot flag value of the active partition
inline constexpr std::uint8_t kActiveFlag = 0x80;
// type byte of an unused slot
inline constexpr std::uint8_t kTypeEmpty = 0x00;
// type byte of an extended partition
inline constexpr std::uint8_t kTypeExtended = 0x05;
// type byte of a placeholder slot
inline constexpr std::uint8_t kTypeDummy = 0xFF;

static_assert(kEntrySectorCount + 4 == kPartitionEntrySize,
              "the sector count closes the 16-byte record");
static_assert(kEntryFirstSector + 4 == kEntrySectorCount);

// ---- MbrSector: sector 1 ----------------------------------------------------

// loader code and its message occupy 0x000 to 0x0ED
inline constexpr std::size_t kLoaderAreaSize = 0x0EE;
// the loader's message begins at 0x085
inline constexpr std::size_t kLoaderMessageOffset = 0x085;
// one past the 0x00 that ends the loader's message (that 0x00 is the
// last byte the loader uses)
inline constexpr std::size_t kLoaderMessageEnd = 0x0D5;
// boot entry slot k (k = 0..12) begins at 0x0EE + 16k
inline constexpr std::size_t kBootEntryTableOffset = 0x0EE;
// the boot manager's table holds up to 13 entries
inline constexpr int kBootEntryCount = 13;
// partition slot i (i = 1..4) begins at 0x1BE + 16(i - 1)
inline constexpr std::size_t kPartitionTableOffset = 0x1BE;
// four slots in the partition table
inline constexpr int kPartitionSlotCount = 4;
// slot 2 of the partition table, where the menu records each choice
inline constexpr int kLastBootSlotNumber = 2;
// offset of that slot
inline constexpr std::size_t kLastBootSlotOffset = 0x1CE;
// newer operating systems keep a 32-bit disk signature at 0x1B8 to 0x1BB,
// which on a disk with the boot manager lies inside boot entry slot 12
inline constexpr std::size_t kDiskSignatureOffset = 0x1B8;
// four bytes of disk signature
inline constexpr std::size_t kDiskSignatureSize = 4;
// the one boot entry slot that covers the disk signature
inline constexpr int kDiskSignatureEntrySlot = 12;
// 0x55 0xAA closes every boot sector
inline constexpr std::size_t kSignatureOffset = 0x1FE;
// first signature byte
inline constexpr std::uint8_t kBootSignature0 = 0x55;
// second signature byte
inline constexpr std::uint8_t kBootSignature1 = 0xAA;

static_assert(kLoaderAreaSize == kBootEntryTableOffset,
              "the loader area ends where the boot entry table begins");
static_assert(kLoaderMessageOffset < (kLoaderMessageEnd - 1) &&
                  (kLoaderMessageEnd - 1) < kLoaderAreaSize,
              "the loader and its message stay in the loader area");
static_assert(kBootEntryTableOffset + kBootEntryCount * kPartitionEntrySize ==
                  kPartitionTableOffset,
              "13 boot entry slots end where the partition table begins");
static_assert(kPartitionTableOffset + kPartitionSlotCount * kPartitionEntrySize == kSignatureOffset,
              "the partition table ends where the signature begins");
static_assert(kSignatureOffset + 2 == kSectorSize, "the signature ends the sector");
static_assert(kPartitionTableOffset + (kLastBootSlotNumber - 1) * kPartitionEntrySize ==
              kLastBootSlotOffset);
static_assert(kBootEntryTableOffset + kDiskSignatureEntrySlot * kPartitionEntrySize <=
                      kDiskSignatureOffset &&
                  kDiskSignatureOffset + kDiskSignatureSize <=
                      kBootEntryTableOffset + (kDiskSignatureEntrySlot + 1) * kPartitionEntrySize,
              "the disk signature lies wholly inside boot entry slot 12");
static_assert(kDiskSignatureEntrySlot == kBootEntryCount - 1,
              "only a full table of 13 entries reaches the disk signature");

// ---- BootMenuProgram: sectors 2 to 4 ---------------------------------------

// first two bytes of the program (mov ax, 0x0003): the installed signature
inline constexpr std::uint8_t kInstalledSignature0 = 0xB8;
inline constexpr std::uint8_t kInstalledSignature1 = 0x03;
// the menu's code ends before this offset; zeros lie between it and the
// messages
inline constexpr std::size_t kMenuCodeEnd = 0x156;
// "can not load bootstrap loader of operation system!"
inline constexpr std::size_t kNoBootstrapMessageOffset = 0x15A;
// "can not load operation system, cause of hd problems!"
inline constexpr std::size_t kDiskProblemMessageOffset = 0x18D;
// "            press any key to continue"
inline constexpr std::size_t kPressKeyMessageOffset = 0x1C2;
// the marker drawn before the selected entry: 0xF0 0x3E 0x00
inline constexpr std::size_t kMarkerOffset = 0x1E8;
// three blanks and 0x00 that erase the marker
inline constexpr std::size_t kBlankOffset = 0x1EB;
// selectedEntry: 0-based index of the entry under the marker
inline constexpr std::size_t kSelectedEntryOffset = 0x1EF;
// lineCount: lines printed, then the index of the last entry
inline constexpr std::size_t kLineCountOffset = 0x1F0;
// the menu text (top frame line) begins here
inline constexpr std::size_t kMenuTextOffset = 0x1F1;
// title line
inline constexpr std::size_t kTitleLineOffset = 0x221;
// year line
inline constexpr std::size_t kYearLineOffset = 0x251;
// MenuLine k (k = 0..15) begins at 0x281 + 48k; line 0 is the separator
inline constexpr std::size_t kMenuLine0Offset = 0x281;
// every menu line: 47 non-zero bytes and a terminating 0x00
inline constexpr std::size_t kMenuLineSize = 48;
// menu lines 0 to 15 counted from the separator
inline constexpr int kMenuLineCount = 16;
// the last line the tool may write, whose byte 0 closes a full menu; only
// that byte: the boot menu's code fills the rest (kTailCodeOffset)
inline constexpr int kMenuClosingLine = 15;
// the bytes after the last menu line, up to the end of the program
inline constexpr std::size_t kProgramTailOffset = 0x581;
inline constexpr std::size_t kProgramTailSize = 127;
// byte 0 of line 15: the 0x00 that closes a menu of 13 entries, the last
// byte of the program the tool writes
inline constexpr std::size_t kLongestMenuEndOffset = 0x551;
// the boot menu's code behind the longest menu (the read of a boot sector by
// its linear start), up to the end of the program: bytes 1 to 47 of line 15
// and the tail after it, which the tool copies unchanged and never writes
inline constexpr std::size_t kTailCodeOffset = 0x552;

// byte 0 of a menu line: its left frame character (0x00 ends the menu)
inline constexpr std::size_t kLineFrameLeft = 0;
// bytes 1 to 4 of an entry line stay blank: the marker is drawn over 2..4
inline constexpr std::size_t kLineMarkerFirst = 2;
// an entry's name occupies bytes 5 to 44
inline constexpr std::size_t kLineNameOffset = 5;
// forty characters of name
inline constexpr std::size_t kLineNameSize = 40;
// byte 45 of an entry line is a blank
inline constexpr std::size_t kLineBlankAfterName = 45;
// byte 46: right frame character
inline constexpr std::size_t kLineFrameRight = 46;
// byte 47: the 0x00 that ends the line's string
inline constexpr std::size_t kLineTerminator = 47;

// code page 437 frame characters of the boot menu
inline constexpr std::uint8_t kFrameTopLeft = 0xC9;      // top-left double corner
inline constexpr std::uint8_t kFrameHorizontal = 0xCD;   // double horizontal
inline constexpr std::uint8_t kFrameTopRight = 0xBB;     // top-right double corner
inline constexpr std::uint8_t kFrameVertical = 0xBA;     // double vertical
inline constexpr std::uint8_t kFrameTeeLeft = 0xC7;      // double-single tee, left
inline constexpr std::uint8_t kFrameSeparator = 0xC4;    // single horizontal
inline constexpr std::uint8_t kFrameTeeRight = 0xB6;     // double-single tee, right
inline constexpr std::uint8_t kFrameBottomLeft = 0xC8;   // bottom-left double corner
inline constexpr std::uint8_t kFrameBottomRight = 0xBC;  // bottom-right double corner

static_assert(kInstalledSignature0 == 0xB8 && kInstalledSignature1 == 0x03);
static_assert(kNoBootstrapMessageOffset + 51 == kDiskProblemMessageOffset);
static_assert(kDiskProblemMessageOffset + 53 == kPressKeyMessageOffset);
static_assert(kPressKeyMessageOffset + 38 == kMarkerOffset);
static_assert(kMarkerOffset + 3 == kBlankOffset);
static_assert(kBlankOffset + 4 == kSelectedEntryOffset);
static_assert(kSelectedEntryOffset + 1 == kLineCountOffset);
static_assert(kLineCountOffset + 1 == kMenuTextOffset, "the menu text follows the two variables");
static_assert(kMenuTextOffset + kMenuLineSize == kTitleLineOffset);
static_assert(kTitleLineOffset + kMenuLineSize == kYearLineOffset);
static_assert(kYearLineOffset + kMenuLineSize == kMenuLine0Offset);
static_assert(kMenuLine0Offset + kMenuLineCount * kMenuLineSize == kProgramTailOffset,
              "16 menu lines of 48 bytes from 0x281 end at 0x581");
static_assert(kProgramTailOffset + kProgramTailSize == kProgramSize, "the tail ends the program");
static_assert(kMenuLine0Offset + kMenuClosingLine * kMenuLineSize == kLongestMenuEndOffset,
              "a 13-entry menu closes at 0x551");
static_assert(kLongestMenuEndOffset + 1 == kTailCodeOffset && kTailCodeOffset < kProgramTailOffset,
              "the tail code begins right behind the longest menu, inside line 15");
static_assert(kBootEntryCount + 2 == kMenuClosingLine,
              "13 entries, a bottom frame, then the closing line");
static_assert(kLineNameOffset + kLineNameSize == kLineBlankAfterName);
static_assert(kLineBlankAfterName + 1 == kLineFrameRight);
static_assert(kLineFrameRight + 1 == kLineTerminator);
static_assert(kLineTerminator + 1 == kMenuLineSize);

// ---- accessors --------------------------------------------------------------

// Boot entry slot k, k = 0..12. Callers validate k; out of range is a bug.
inline std::span<std::uint8_t, kPartitionEntrySize> BootEntrySlot(MbrSector& mbr, int k) {
  assert(k >= 0 && k < kBootEntryCount);
  return std::span<std::uint8_t, kPartitionEntrySize>(
      mbr.data() + kBootEntryTableOffset + kPartitionEntrySize * static_cast<std::size_t>(k),
      kPartitionEntrySize);
}
inline std::span<const std::uint8_t, kPartitionEntrySize> BootEntrySlot(const MbrSector& mbr,
                                                                        int k) {
  assert(k >= 0 && k < kBootEntryCount);
  return std::span<const std::uint8_t, kPartitionEntrySize>(
      mbr.data() + kBootEntryTableOffset + kPartitionEntrySize * static_cast<std::size_t>(k),
      kPartitionEntrySize);
}

// Partition slot i, i = 1..4 as the user counts them.
inline std::span<std::uint8_t, kPartitionEntrySize> PartitionSlot(MbrSector& mbr, int i) {
  assert(i >= 1 && i <= kPartitionSlotCount);
  return std::span<std::uint8_t, kPartitionEntrySize>(
      mbr.data() + kPartitionTableOffset + kPartitionEntrySize * static_cast<std::size_t>(i - 1),
      kPartitionEntrySize);
}
// Also over any 512-byte sector that is not a working buffer (a disk's
// first sector as read by the geometry probe).
inline std::span<const std::uint8_t, kPartitionEntrySize> PartitionSlot(
    std::span<const std::uint8_t, kSectorSize> sector, int i) {
  assert(i >= 1 && i <= kPartitionSlotCount);
  return std::span<const std::uint8_t, kPartitionEntrySize>(
      sector.data() + kPartitionTableOffset + kPartitionEntrySize * static_cast<std::size_t>(i - 1),
      kPartitionEntrySize);
}
inline std::span<const std::uint8_t, kPartitionEntrySize> PartitionSlot(const MbrSector& mbr,
                                                                        int i) {
  return PartitionSlot(std::span<const std::uint8_t, kSectorSize>(mbr), i);
}

// MenuLine k, k = 0..15, counted from the separator line.
inline std::span<std::uint8_t, kMenuLineSize> MenuLine(ProgramSectors& program, int k) {
  assert(k >= 0 && k < kMenuLineCount);
  return std::span<std::uint8_t, kMenuLineSize>(
      program.data() + kMenuLine0Offset + kMenuLineSize * static_cast<std::size_t>(k),
      kMenuLineSize);
}
inline std::span<const std::uint8_t, kMenuLineSize> MenuLine(const ProgramSectors& program, int k) {
  assert(k >= 0 && k < kMenuLineCount);
  return std::span<const std::uint8_t, kMenuLineSize>(
      program.data() + kMenuLine0Offset + kMenuLineSize * static_cast<std::size_t>(k),
      kMenuLineSize);
}

// ---- what makes a disk installed ---------------------------------------------

// The loader's message, 0x085 to 0x0D4 with its closing 0x00. Every build of
// the loader keeps it there, whatever its code: it is how sector 1 is
// recognised as this boot manager's, by builds earlier or later than this.
// The array's own terminating 0x00 is the message's.
inline constexpr char kLoaderMessageText[] =
    "Boot-Manager kann nicht geladen werden!\r\n"
    "Boote nach Tastendruck letzte Auswahl!";
inline constexpr std::string_view kLoaderMessage(kLoaderMessageText, sizeof kLoaderMessageText);
static_assert(kLoaderMessage.size() == (kLoaderMessageEnd - 1) - kLoaderMessageOffset + 1,
              "the message and its 0x00 fill 0x085 to 0x0D4");

// Sectors 2 to 4 begin with the menu's first instruction. Only the first
// two bytes decide; the rest of the program is not examined.
inline bool HasMenuSignature(const ProgramSectors& program) {
  return program[0] == kInstalledSignature0 && program[1] == kInstalledSignature1;
}

// A sector ends in 0x55 0xAA.
inline bool HasBootSignature(std::span<const std::uint8_t, kSectorSize> sector) {
  return sector[kSignatureOffset] == kBootSignature0 &&
         sector[kSignatureOffset + 1] == kBootSignature1;
}

// Sector 1 carries this boot manager's loader: its message and 0x55 0xAA.
// The code bytes are not examined, since builds differ in them.
inline bool HoldsOurLoader(std::span<const std::uint8_t, kSectorSize> sector) {
  return HasBootSignature(sector) &&
         std::string_view(reinterpret_cast<const char*>(sector.data()) + kLoaderMessageOffset,
                          kLoaderMessage.size()) == kLoaderMessage;
}

enum class InstallationState {
  NotInstalled,
  Installed,
  // The menu is in sectors 2 to 4 but sector 1 holds another master boot
  // record: an installation stopped between its two transfers. The disk
  // boots as before; it counts as not installed.
  Interrupted,
};

inline InstallationState InstallationStateOf(const MbrSector& mbr, const ProgramSectors& program) {
  if (!HasMenuSignature(program)) return InstallationState::NotInstalled;
  return HoldsOurLoader(mbr) ? InstallationState::Installed : InstallationState::Interrupted;
}

// The boot manager is installed: the menu in sectors 2 to 4 and the loader
// in sector 1.
inline bool IsInstalled(const MbrSector& mbr, const ProgramSectors& program) {
  return InstallationStateOf(mbr, program) == InstallationState::Installed;
}

// A saved master boot record is valid when it ends 0x55 0xAA; nothing else.
inline bool IsValidSavedBootSector(std::span<const std::uint8_t, kSectorSize> sector) {
  return HasBootSignature(sector);
}

// Bytes 0x1B8 to 0x1BB, the disk signature of newer operating systems.
inline std::span<const std::uint8_t, kDiskSignatureSize> DiskSignature(const MbrSector& mbr) {
  return std::span<const std::uint8_t, kDiskSignatureSize>(mbr.data() + kDiskSignatureOffset,
                                                           kDiskSignatureSize);
}

}  // namespace torvik
