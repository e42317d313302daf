#pragma once
// Texts of the items of the two table lists: the four partition slots
// ("Boottable") and the boot manager's entries with their menu names
// ("Primary partitiontable"). Texts are code page 437 byte strings.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk_format/track_layout.h"

namespace torvik {

// The blanks between a partition slot's type name and its "!" suffix: they
// push the slot number past the visible columns of the list.
inline constexpr std::size_t kSlotSuffixBlanks = 39;
// The install dialog finds a slot's number as the character after the first
// "!" of its item text.
inline constexpr char kSlotSuffixMark = '!';
// Separates type name and menu name in a boot entry's item text; the edit
// dialog takes everything after the first one as the name.
inline constexpr std::string_view kNameSeparator = " AS ";

// The size in KB the lists show: sectorCount / 2, truncated toward zero, so
// a count with bit 31 set gives a negative size.
std::int32_t SizeInKb(std::int32_t sectorCount);

// SizeInKb right-aligned in 10 characters; longer numbers widen.
std::string SizeText(std::int32_t sectorCount);

// The sector count of a table record as the lists read it: signed.
std::int32_t ListedSectorCount(std::span<const std::uint8_t, kPartitionEntrySize> entry);

// How many boot entries the "Primary partitiontable" lists (1..13): entry 1
// always, each further one while its menu line does not start its name field
// with the bottom frame's 0xCD.
int ListedEntryCount(const ProgramSectors& program);

// The name of boot entry `entry` (1..13): bytes 5 to 44 of its MenuLine,
// trimmed, in CP437.
std::string MenuName(const ProgramSectors& program, int entry);

// Item of partition slot `slot` (1..4): size, " KB", type name, 39 blanks,
// "!" and the slot digit.
std::string BootTableItemText(const MbrSector& mbr, int slot);

// The slot number (1..4) behind a partition slot's item: the character
// after the first "!". Empty when there is no "!", nothing follows it, or
// what follows is not a slot digit.
std::optional<int> SlotNumberOfItem(std::string_view itemText);

// Item of boot entry `entry` (1..13): size, " KB", type name, " AS " and the
// trimmed name of MenuLine `entry`.
std::string PrimaryTableItemText(const MbrSector& mbr, const ProgramSectors& program, int entry);

// The item of a boot entry with the name given as it is (the edit dialog
// shows the name as typed, trailing blanks included).
std::string PrimaryItemText(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                            std::string_view name);

// The name part of such an item: everything after its first " AS ", cut to
// 40 characters; empty when the item has no " AS ".
std::string NameOfPrimaryItem(std::string_view item);

// The four slot items, empty slots included.
std::vector<std::string> BootTableItemTexts(const MbrSector& mbr);

// The items of the ListedEntryCount entries.
std::vector<std::string> PrimaryTableItemTexts(const MbrSector& mbr, const ProgramSectors& program);

// A 40-character name without its trailing blanks; leading blanks, zero
// bytes and every other character stay.
std::string TrimName(std::string_view name40);

}  // namespace torvik
