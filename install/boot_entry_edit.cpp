/*
 * Turns a boot entry's bytes into the dialog's texts and puts a checked edit back into the sector
 * buffers. The texts from LoadEditData are what CheckPositions compares the typed ones with; the
 * positions it returns, present only after a change, are what StoreEntryEdit takes. Checking and
 * storing both compute through BoundsOf, so the range reported for typed positions is the range
 * written. No state is kept between calls: everything lives in the buffers passed in.
 */
#include "install/boot_entry_edit.h"

#include <algorithm>
#include <cassert>

#include "disk_format/chs.h"
#include "disk/partition_types.h"
#include "install/menu_lines.h"
#include "disk_format/partition_entry.h"

namespace torvik {

EntryPositions ReadEntryPositions(EntryBytes entry) {
  const EntryFields fields = ReadEntry(entry);
  return {fields.first, fields.last};
}

PositionTexts PositionTextsOf(const EntryPositions& p) {
  return {std::to_string(p.First.cylinder), std::to_string(p.First.head),
          std::to_string(p.First.sector),   std::to_string(p.Last.cylinder),
          std::to_string(p.Last.head),      std::to_string(p.Last.sector)};
}

EditPartitionData LoadEditData(EntryBytes entry, std::string_view name) {
  EditPartitionData data;
  // A longer name loses its end: of 50 characters the first 40 remain.
  data.Name = std::string(name.substr(0, kLineNameSize));
  data.Positions = PositionTextsOf(ReadEntryPositions(entry));
  data.TypeIndex = TypeToIndex(entry[kEntryType]);
  return data;
}

std::uint8_t OtherTypeOf(EntryBytes entry) {
  const std::uint8_t type = entry[kEntryType];
  return TypeToIndex(type) == kOtherTypeIndex ? type : 0;
}

EntryBounds BoundsOf(const DiskGeometry& geometry, const EntryPositions& positions) {
  const std::uint32_t start = LinearOfChs(geometry, positions.First);
  const std::uint32_t end = LinearOfChs(geometry, positions.Last);
  // Both ends belong to the entry, hence the 1: sectors 63 to 162 count 100. With the end before
  // the start the count wraps, so 100 to 50 gives 4294967247.
  return {start, end - start + 1};
}

EntryBounds StoredBounds(EntryBytes entry) {
  const EntryFields fields = ReadEntry(entry);
  return {fields.firstSector, fields.sectorCount};
}

bool LinearFieldsAgree(const DiskGeometry& geometry, EntryBytes entry) {
  // Start and count agree exactly when both ends do (in 32 bits, as stored).
  const EntryFields fields = ReadEntry(entry);
  // The last sector is inside the entry: start 63 and count 100 give 162. Start and count both 0
  // wrap to 4294967295.
  const std::uint32_t last = fields.firstSector + fields.sectorCount - 1;
  return ChsNamesLinear(geometry, fields.first, fields.firstSector) &&
         ChsNamesLinear(geometry, fields.last, last);
}

PositionsCheck CheckPositions(const DiskGeometry& geometry, EntryBytes entry,
                              const PositionTexts& loaded, const PositionTexts& typed) {
  PositionsCheck result;
  // Text is compared, not value: "01" typed over "1" is a change, so the positions are checked and
  // the bounds computed anew.
  if (typed == loaded) {
    result.Bounds = StoredBounds(entry);
    return result;
  }
  const ChsCheck first =
      CheckChsTriple(geometry, typed.FirstTrack, typed.FirstHead, typed.FirstSector);
  if (first.status != ChsCheckStatus::Ok) {
    result.Status = first.status == ChsCheckStatus::Illegal ? PositionsStatus::FirstIllegal
                                                            : PositionsStatus::FirstRange;
    // A refused triple leaves Typed empty and Bounds at 0, and the last triple is not looked at,
    // so one fault is reported at a time.
    return result;
  }
  const ChsCheck last = CheckChsTriple(geometry, typed.LastTrack, typed.LastHead, typed.LastSector);
  if (last.status != ChsCheckStatus::Ok) {
    result.Status = last.status == ChsCheckStatus::Illegal ? PositionsStatus::LastIllegal
                                                           : PositionsStatus::LastRange;
    return result;
  }
  result.Typed = EntryPositions{first.address, last.address};
  result.Bounds = BoundsOf(geometry, *result.Typed);
  // Within the geometry's ranges the linear order is the order of positions.
  if (LinearOfChs(geometry, last.address) < LinearOfChs(geometry, first.address)) {
    // Equal positions do not come here: they make an entry of one sector.
    result.Status = PositionsStatus::LastBeforeFirst;
  }
  return result;
}

void StoreEntryPositions(MutableEntryBytes entry, const DiskGeometry& geometry,
                         const EntryPositions& positions) {
  // The boot flag and the type are written back as they were.
  EntryFields fields = ReadEntry(entry);
  fields.first = positions.First;
  fields.last = positions.Last;
  // The linear fields are computed from the same positions as the packed ones, so both forms name
  // the same sectors under this geometry.
  const EntryBounds bounds = BoundsOf(geometry, positions);
  fields.firstSector = bounds.Start;
  fields.sectorCount = bounds.Count;
  WriteEntry(entry, fields);
}

void WriteMenuName(ProgramSectors& program, int entry, std::string_view name) {
  assert(entry >= 1 && entry <= kBootEntryCount);
  WriteLineName(MenuLine(program, entry), name);
}

void StoreEntryEdit(MbrSector& mbr, ProgramSectors& program, int entry,
                    const DiskGeometry& geometry, const std::optional<EntryPositions>& typed,
                    std::uint8_t type, std::string_view name) {
  assert(entry >= 1 && entry <= kBootEntryCount);
  // Entries count from 1 and slots from 0: entry 13 is slot 12.
  const auto slot = BootEntrySlot(mbr, entry - 1);
  // Without typed positions only the type byte of the record changes, so a range that cylinder,
  // head and sector cannot express survives a mere renaming.
  if (typed) StoreEntryPositions(slot, geometry, *typed);
  slot[kEntryType] = type;
  // The list offers entry 1 also of a menu without entries, where line 1 is
  // the bottom frame: a name written into the frame would leave the menu
  // with an entry and no frame, so the line becomes an entry line and the
  // menu is closed behind it.
  if (entry > MenuEntryCount(program)) {
    MakeEntryLine(MenuLine(program, entry), name);
    // The frame goes behind this entry, which is now the menu's last; its name is already in the
    // line, so nothing is left to write.
    CloseMenu(program, entry);
    return;
  }
  WriteMenuName(program, entry, name);
}

std::vector<EntryRef> OverlappingEntries(const MbrSector& mbr, int editedEntry,
                                         EntryBounds bounds) {
  std::vector<EntryRef> found;
  if (bounds.Count == 0) return found;
  // The range is dressed as an entry so that SharedSectors can compare it with stored ones; the
  // remaining fields keep their defaults.
  const EntryFields edited{.firstSector = bounds.Start, .sectorCount = bounds.Count};
  const auto meets = [&](EntryBytes other) {
    const EntryFields fields = ReadEntry(other);
    if (fields.type == kTypeEmpty || fields.sectorCount == 0) return false;
    return !SharedSectors(fields, edited).Empty();
  };
  for (int k = 1; k <= kBootEntryCount; ++k) {
    if (k != editedEntry && meets(BootEntrySlot(mbr, k - 1))) {
      found.push_back({EntryRef::Table::BootEntries, k});
    }
  }
  // The edited entry's number does not apply to these slots, so a slot that covers the same
  // sectors as the edited entry is reported as well.
  for (int i = 1; i <= kPartitionSlotCount; ++i) {
    if (meets(PartitionSlot(mbr, i))) found.push_back({EntryRef::Table::PartitionTable, i});
  }
  return found;
}

}  // namespace torvik
