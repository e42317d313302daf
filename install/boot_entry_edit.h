#pragma once
// One boot entry as the edit dialog sees it: the record its controls carry,
// the six position texts loaded from the entry's bytes, the checks of what
// the user typed, and the storing of the result into the working buffers.
// Knows nothing of the screen.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/chs_triple.h"
#include "disk_format/track_layout.h"

namespace torvik {

using EntryBytes = std::span<const std::uint8_t, kPartitionEntrySize>;
using MutableEntryBytes = std::span<std::uint8_t, kPartitionEntrySize>;

// The six position fields of the dialog, as text.
struct PositionTexts {
  std::string FirstTrack, FirstHead, FirstSector;
  std::string LastTrack, LastHead, LastSector;
  bool operator==(const PositionTexts&) const = default;
};

// The record exchanged with the dialog's controls, in their order.
struct EditPartitionData {
  std::string Name;  // CP437, at most 40 characters
  PositionTexts Positions;
  std::uint16_t TypeIndex = 0;  // position 0..13 of the choice list
};

struct EntryPositions {
  CylinderHeadSector First;
  CylinderHeadSector Last;
};

// First and last position from bytes 1-3 and 5-7 (cylinder bits 8-9 taken
// out of the sector bytes).
EntryPositions ReadEntryPositions(EntryBytes entry);

// The positions in decimal, without leading blanks or zeros.
PositionTexts PositionTextsOf(const EntryPositions& positions);

// What the dialog loads for a boot entry whose list item names it `name`.
EditPartitionData LoadEditData(EntryBytes entry, std::string_view name);

// The type byte an entry offers for the "other" choice: its own when no
// named choice has it, else 0.
std::uint8_t OtherTypeOf(EntryBytes entry);

// The linear fields an entry gets: start = LinearSector(first) and
// count = LinearSector(last) - start + 1, in 32 bits.
struct EntryBounds {
  std::uint32_t Start = 0;
  std::uint32_t Count = 0;
  bool operator==(const EntryBounds&) const = default;
};
EntryBounds BoundsOf(const DiskGeometry& geometry, const EntryPositions& positions);

// The stored bytes 8-15.
EntryBounds StoredBounds(EntryBytes entry);

// Whether bytes 8-15 say what the cylinder/head/sector fields say under
// this geometry.
bool LinearFieldsAgree(const DiskGeometry& geometry, EntryBytes entry);

// Outcome of the position fields when the user asks to store (Ok) or to
// look (Check).
enum class PositionsStatus {
  Ready,
  FirstIllegal,
  FirstRange,
  LastIllegal,
  LastRange,
  LastBeforeFirst,  // both triples pass, but the count would be negative
};

struct PositionsCheck {
  PositionsStatus Status = PositionsStatus::Ready;
  // The typed positions; none when all six texts are as loaded, in which
  // case bytes 1-3 and 5-15 of the entry stay as they are. Set from
  // LastBeforeFirst on as well.
  std::optional<EntryPositions> Typed;
  // What the entry holds after Ok: the stored fields when the positions are
  // kept, the computed ones otherwise (Start is meaningful for
  // LastBeforeFirst, Count is not).
  EntryBounds Bounds;
};

// An entry whose stored cylinder/head/sector fields cannot express its
// linear fields (beyond cylinder 1023, or made under another geometry)
// must not get a new start and count when only its name or type changed:
// unchanged texts are therefore not checked at all and keep the bytes.
// Otherwise the first triple is checked, then the last one.
PositionsCheck CheckPositions(const DiskGeometry& geometry, EntryBytes entry,
                              const PositionTexts& loaded, const PositionTexts& typed);

// Bytes 1-3 and 5-7 packed from the positions, bytes 8-15 from BoundsOf.
// Byte 0 (boot flag) and byte 4 (type) are not touched.
void StoreEntryPositions(MutableEntryBytes entry, const DiskGeometry& geometry,
                         const EntryPositions& positions);

// Bytes 5 to 44 of MenuLine `entry` (1..13) become blanks, then the name
// (cut to 40 bytes) is copied from byte 5 on. Frame bytes and the
// terminating zero stay.
void WriteMenuName(ProgramSectors& program, int entry, std::string_view name);

// Stores a checked edit of boot entry `entry` (1..13): the positions when
// typed (StoreEntryPositions), the type byte, and the name into its menu
// line. An entry behind the menu's entries (the one the list shows of a menu
// without any) gets a whole entry line, and the menu is closed behind it.
void StoreEntryEdit(MbrSector& mbr, ProgramSectors& program, int entry,
                    const DiskGeometry& geometry, const std::optional<EntryPositions>& typed,
                    std::uint8_t type, std::string_view name);

// An entry of either table whose sectors meet a range.
struct EntryRef {
  enum class Table { BootEntries, PartitionTable } In;
  int Number;  // boot entry 1..13, or partition slot 1..4
  bool operator==(const EntryRef&) const = default;
};

// Every used entry (type byte not 0, count not 0) of both tables, except
// boot entry `editedEntry`, whose stored linear range shares a sector with
// [start, start + count). A count of 0 meets nothing.
std::vector<EntryRef> OverlappingEntries(const MbrSector& mbr, int editedEntry, EntryBounds bounds);

}  // namespace torvik
