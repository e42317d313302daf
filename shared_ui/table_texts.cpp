/*
 * Builds the item texts of both table lists from the raw records and menu lines, and reads slot
 * numbers and names back out of such texts. Both kinds of item begin with the same size and type
 * text; a slot item then carries its number and an entry item its menu name. Writing and reading
 * share the header's mark and separator constants, so a change to either must suit both
 * directions. Nothing is cached: each call decodes the buffers it is given.
 */
#include "shared_ui/table_texts.h"

#include <cassert>

#include "disk/partition_types.h"
#include "disk_format/bytes.h"

namespace torvik {
namespace {

constexpr std::size_t kSizeFieldWidth = 10;

std::string SizeAndType(std::span<const std::uint8_t, kPartitionEntrySize> entry) {
  std::string text = SizeText(ListedSectorCount(entry));
  text += " KB";
  text += PartitionTypeName(entry[kEntryType]);
  return text;
}

}  // namespace

std::int32_t SizeInKb(std::int32_t sectorCount) { return sectorCount / 2; }

std::int32_t ListedSectorCount(std::span<const std::uint8_t, kPartitionEntrySize> entry) {
  // The cast keeps the bits, so 0x80000000 becomes -2147483648. SizeInKb halves that to
  // -1073741824, which is eleven characters and widens the size field by one.
  return static_cast<std::int32_t>(Load32(entry, kEntrySectorCount));
}

std::string SizeText(std::int32_t sectorCount) {
  std::string digits = std::to_string(SizeInKb(sectorCount));
  // The comparison also guards the subtraction, which is unsigned and would wrap for a text longer
  // than the field. 68 sectors give "34" behind eight blanks.
  if (digits.size() < kSizeFieldWidth) digits.insert(0, kSizeFieldWidth - digits.size(), ' ');
  return digits;
}

std::string BootTableItemText(const MbrSector& mbr, int slot) {
  assert(slot >= 1 && slot <= kPartitionSlotCount);
  std::string text = SizeAndType(PartitionSlot(mbr, slot));
  text.append(kSlotSuffixBlanks, ' ');
  text += kSlotSuffixMark;
  text += static_cast<char>('0' + slot);
  return text;
}

std::optional<int> SlotNumberOfItem(std::string_view itemText) {
  const std::size_t mark = itemText.find(kSlotSuffixMark);
  if (mark == std::string_view::npos || mark + 1 >= itemText.size()) return std::nullopt;
  // Just one character is read, so "!12" gives slot 1. A blank gives -16 and '0' gives 0, and the
  // range check below turns both away.
  const int slot = itemText[mark + 1] - '0';
  if (slot < 1 || slot > kPartitionSlotCount) return std::nullopt;
  return slot;
}

std::string PrimaryTableItemText(const MbrSector& mbr, const ProgramSectors& program, int entry) {
  assert(entry >= 1 && entry <= kBootEntryCount);
  return PrimaryItemText(BootEntrySlot(mbr, entry - 1), MenuName(program, entry));
}

std::string PrimaryItemText(std::span<const std::uint8_t, kPartitionEntrySize> entry,
                            std::string_view name) {
  std::string text = SizeAndType(entry);
  text += kNameSeparator;
  text += name;
  return text;
}

std::string NameOfPrimaryItem(std::string_view item) {
  const std::size_t at = item.find(kNameSeparator);
  if (at == std::string_view::npos) return {};
  // When the separator ends the item, the start equals the item's length, which substr accepts and
  // answers with an empty name.
  return std::string(item.substr(at + kNameSeparator.size(), kLineNameSize));
}

std::vector<std::string> BootTableItemTexts(const MbrSector& mbr) {
  std::vector<std::string> items;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    items.push_back(BootTableItemText(mbr, slot));
  }
  return items;
}

std::vector<std::string> PrimaryTableItemTexts(const MbrSector& mbr,
                                               const ProgramSectors& program) {
  std::vector<std::string> items;
  const int count = ListedEntryCount(program);
  for (int entry = 1; entry <= count; ++entry) {
    items.push_back(PrimaryTableItemText(mbr, program, entry));
  }
  return items;
}

std::string TrimName(std::string_view name40) {
  std::size_t n = name40.size();
  while (n > 0 && name40[n - 1] == ' ') --n;
  return std::string(name40.substr(0, n));
}

std::string MenuName(const ProgramSectors& program, int entry) {
  const auto line = MenuLine(program, entry);
  const std::string name(line.begin() + kLineNameOffset,
                         line.begin() + kLineNameOffset + kLineNameSize);
  return TrimName(name);
}

int ListedEntryCount(const ProgramSectors& program) {
  // The end test follows each entry, so entry 1 counts even when its line is
  // already the bottom frame, and line 14 is never looked at.
  int entry = 1;
  while (entry < kBootEntryCount &&
         MenuLine(program, entry + 1)[kLineNameOffset] != kFrameHorizontal) {
    ++entry;
  }
  return entry;
}

}  // namespace torvik
