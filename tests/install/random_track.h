// Seeded random first tracks with the boot manager installed, and the
// property that every change of one entry must keep: the entries it did not
// touch stand unchanged, in order, each with its own menu line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "install/menu_lines.h"
#include "install/track_model.h"

namespace torvik::testing {

// Every byte random but the structure that makes n entries: boot entry
// slots 0..n-1 random and the rest zero; menu lines 1..n framed, with a
// random name that does not start with the bottom frame's character; line
// n + 1 the bottom frame; the installed signature, and the loader's message
// amid random code.
inline TrackModel RandomInstalledTrack(std::mt19937& random, int n) {
  std::uniform_int_distribution<int> byte(0, 255);
  TrackModel model;
  for (auto& b : model.CurrentMbr) b = static_cast<std::uint8_t>(byte(random));
  for (auto& b : model.Program) b = static_cast<std::uint8_t>(byte(random));
  for (int slot = n; slot < kBootEntryCount; ++slot) {
    std::ranges::fill(BootEntrySlot(model.CurrentMbr, slot), 0);
  }
  std::ranges::copy(kLoaderMessage, model.CurrentMbr.begin() + kLoaderMessageOffset);
  model.CurrentMbr[kSignatureOffset] = kBootSignature0;
  model.CurrentMbr[kSignatureOffset + 1] = kBootSignature1;
  model.Program[0] = kInstalledSignature0;
  model.Program[1] = kInstalledSignature1;
  for (int k = 1; k <= n; ++k) {
    auto line = MenuLine(model.Program, k);
    line[kLineFrameLeft] = kFrameVertical;
    line[kLineFrameRight] = kFrameVertical;
    line[kLineTerminator] = 0;
    while (line[kLineNameOffset] == kFrameHorizontal) {
      line[kLineNameOffset] = static_cast<std::uint8_t>(byte(random));
    }
  }
  MakeBottomFrame(MenuLine(model.Program, n + 1));
  if (n + 2 < kMenuLineCount) MenuLine(model.Program, n + 2)[0] = 0;
  model.Installed = true;
  return model;
}

// One entry as the disk holds it: its 16 table bytes and its menu line.
struct EntryBytes {
  std::array<std::uint8_t, kPartitionEntrySize> slot;
  std::array<std::uint8_t, kMenuLineSize> line;
  bool operator==(const EntryBytes&) const = default;
};

inline std::vector<EntryBytes> EntriesOf(const MbrSector& mbr, const ProgramSectors& program,
                                         int n) {
  std::vector<EntryBytes> entries;
  for (int k = 1; k <= n; ++k) {
    EntryBytes entry;
    std::ranges::copy(BootEntrySlot(mbr, k - 1), entry.slot.begin());
    std::ranges::copy(MenuLine(program, k), entry.line.begin());
    entries.push_back(entry);
  }
  return entries;
}

// The bytes of the track outside the boot entry table and menu lines
// 1..lastLine: what a change of the entries must leave alone.
inline std::vector<std::uint8_t> BytesAroundEntries(const MbrSector& mbr,
                                                    const ProgramSectors& program, int lastLine) {
  std::vector<std::uint8_t> rest(mbr.begin(), mbr.begin() + kBootEntryTableOffset);
  rest.insert(rest.end(), mbr.begin() + kPartitionTableOffset, mbr.end());
  const std::size_t firstLine = kMenuLine0Offset + kMenuLineSize;
  rest.insert(rest.end(), program.begin(), program.begin() + firstLine);
  rest.insert(rest.end(), program.begin() + firstLine + lastLine * kMenuLineSize, program.end());
  return rest;
}

// Removing entry k of n from `before` gave `after`: every other entry
// stands unchanged and in order, the free slots are zero, the bottom frame
// moved up to line n and the menu ends after it, and nothing around the
// entries changed. Empty when the property holds; otherwise what broke it.
inline std::string RemovalBreaks(const MbrSector& beforeMbr, const ProgramSectors& beforeProgram,
                                 const MbrSector& afterMbr, const ProgramSectors& afterProgram,
                                 int k, int n) {
  auto kept = EntriesOf(beforeMbr, beforeProgram, n);
  kept.erase(kept.begin() + (k - 1));
  if (EntriesOf(afterMbr, afterProgram, n - 1) != kept) return "an untouched entry changed";
  for (int slot = n - 1; slot < kBootEntryCount; ++slot) {
    const auto bytes = BootEntrySlot(afterMbr, slot);
    if (!std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; })) {
      return "slot " + std::to_string(slot) + " after the entries is not zero";
    }
  }
  if (!std::ranges::equal(MenuLine(afterProgram, n), MenuLine(beforeProgram, n + 1))) {
    return "the bottom frame is not on line n";
  }
  auto closing = MenuLine(afterProgram, n + 1);
  auto oldClosing = MenuLine(beforeProgram, n + 1);
  if (closing[0] != 0 || !std::equal(closing.begin() + 1, closing.end(), oldClosing.begin() + 1)) {
    return "line n + 1 is not the old frame line closed by a zero";
  }
  if (BytesAroundEntries(afterMbr, afterProgram, n + 1) !=
      BytesAroundEntries(beforeMbr, beforeProgram, n + 1)) {
    return "bytes around the entries changed";
  }
  return {};
}

}  // namespace torvik::testing
