/*
 * Writes new boot entries together with their menu lines. Both ways of appending end in
 * AppendEntryAndLine, which stores the record, makes the line and closes the menu behind it. Boot
 * entry slots count from 0 but their menu lines start at 1, so slot n belongs to line n + 1.
 */
#include "install/entry_append.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "disk/partition_types.h"
#include "install/install_warnings.h"
#include "install/menu_lines.h"

namespace torvik {

bool AppendOverwritesDiskSignature(const MbrSector& mbr, int n) {
  return n == kDiskSignatureEntrySlot && HasDiskSignature(mbr);
}

bool AppendBootEntry(TrackModel& model, int n, const EntryFields& fields, std::string_view name) {
  if (n < 0 || n >= kBootEntryCount) return false;
  std::array<std::uint8_t, kPartitionEntrySize> record{};
  WriteEntry(record, fields);
  AppendEntryAndLine(model.CurrentMbr, model.Program, n, record, name);
  return true;
}

void AppendEntryAndLine(MbrSector& mbr, ProgramSectors& program, int n,
                        std::span<const std::uint8_t, kPartitionEntrySize> record,
                        std::string_view name) {
  assert(n >= 0 && n < kBootEntryCount);
  std::ranges::copy(record, BootEntrySlot(mbr, n).begin());
  MakeEntryLine(MenuLine(program, n + 1), name);
  CloseMenu(program, n + 1);
}

bool AppendBootEntries(MbrSector& mbr, ProgramSectors& program, int existing,
                       std::span<const int> slots) {
  if (existing < 0 || existing > kBootEntryCount) return false;
  // Both checks come before the first write, so a refusal leaves the sectors untouched. With 11
  // entries in place, 3 slots exceed the 2 places left.
  if (slots.size() > static_cast<std::size_t>(kBootEntryCount - existing)) return false;
  // Nothing to add still closes the menu behind the existing entries.
  if (slots.empty()) CloseMenu(program, existing);
  int entry = existing;
  for (int i : slots) {
    auto slot = PartitionSlot(mbr, i);
    // The slot is a view into the same sector, so its record and type must be used before it is
    // zeroed. Each round closes the menu again, and the next one puts its line where that bottom
    // frame stood.
    AppendEntryAndLine(mbr, program, entry, slot, PartitionTypeName(slot[kEntryType]));
    std::ranges::fill(slot, 0);
    ++entry;
  }
  return true;
}

}  // namespace torvik
