/*
 * Edits one boot entry from command line options. EditEntry loads the entry's present fields, lays
 * the given options over them, checks the result and stores it in one call at the end. Each
 * refusal returns before that call, which is how a failed edit leaves the track's buffers alone.
 * Exit code 2 marks an option that cannot be read, 1 a position that reads well but does not suit
 * the disk.
 */
#include "app/script_commands/entry_options.h"

#include <optional>
#include <utility>

#include "shared_ui/table_texts.h"
#include "disk/partition_id.h"
#include "install/ui/field_messages.h"
#include "install/boot_entry_edit.h"
#include "tui/cp437.h"

namespace torvik {
namespace {

struct Triple {
  std::string cylinder, head, sector;
};

// "C/H/S" as the three field texts; the number syntax is CheckPositions' to
// judge.
std::optional<Triple> SplitTriple(const std::string& text) {
  // Exactly two slashes are required, but a part may be empty: "5//1" splits into "5", "" and "1",
  // and the empty head goes on to the position check.
  const std::size_t first = text.find('/');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = text.find('/', first + 1);
  if (second == std::string::npos || text.find('/', second + 1) != std::string::npos) {
    return std::nullopt;
  }
  return Triple{text.substr(0, first), text.substr(first + 1, second - first - 1),
                text.substr(second + 1)};
}

// "83", "83h", "0x83" or "$83": the prompt's syntax, hex digits ending in h.
PartitionId ReadTypeOption(std::string text) {
  // Each accepted form is brought to the one with a closing h: "0x83" loses its prefix and becomes
  // "83h", while "83H" passes unchanged.
  if (text.starts_with("0x") || text.starts_with("0X"))
    text.erase(0, 2);
  else if (text.starts_with("$"))
    text.erase(0, 1);
  if (!text.ends_with('h') && !text.ends_with('H')) text += 'h';
  return ParsePartitionId(text);
}

EntryEditResult Malformed(std::string why) { return {2, std::move(why)}; }

}  // namespace

EntryEditResult EditEntry(TrackModel& track, const DiskGeometry& geometry, int entry,
                          const EntryEditOptions& options) {
  // Entries count from 1 and the table from 0, so entry 13 is index 12.
  const auto slot = BootEntrySlot(std::as_const(track.CurrentMbr), entry - 1);
  // What the dialog loads: the entry's bytes and the name its list item shows.
  const EditPartitionData loaded = LoadEditData(
      slot, NameOfPrimaryItem(PrimaryTableItemText(track.CurrentMbr, track.Program, entry)));
  // Starting from the loaded texts keeps each position whose option is absent. A given option
  // replaces all three of its fields.
  PositionTexts typed = loaded.Positions;
  if (options.First) {
    const std::optional<Triple> first = SplitTriple(*options.First);
    if (!first) return Malformed("--first '" + *options.First + "' is not C/H/S");
    typed.FirstTrack = first->cylinder;
    typed.FirstHead = first->head;
    typed.FirstSector = first->sector;
  }
  if (options.Last) {
    const std::optional<Triple> last = SplitTriple(*options.Last);
    if (!last) return Malformed("--last '" + *options.Last + "' is not C/H/S");
    typed.LastTrack = last->cylinder;
    typed.LastHead = last->head;
    typed.LastSector = last->sector;
  }
  // The loaded texts go in beside the typed ones, so the check has both the old and the new
  // positions.
  const PositionsCheck check = CheckPositions(geometry, slot, loaded.Positions, typed);
  switch (check.Status) {
    case PositionsStatus::Ready: break;
    case PositionsStatus::FirstIllegal:
      return Malformed(std::string(kIllegalCharacterText) + " (--first)");
    case PositionsStatus::LastIllegal:
      return Malformed(std::string(kIllegalCharacterText) + " (--last)");
    case PositionsStatus::FirstRange:
      return {1, std::string(kRangeErrorText) + " (--first: the disk has cylinders 0-" +
                     std::to_string(geometry.MaxCylinder) + ", heads 0-" +
                     std::to_string(geometry.MaxHead) + ", sectors 1-" +
                     std::to_string(geometry.MaxSector) + ")"};
    case PositionsStatus::LastRange:
      return {1, std::string(kRangeErrorText) + " (--last: the disk has cylinders 0-" +
                     std::to_string(geometry.MaxCylinder) + ", heads 0-" +
                     std::to_string(geometry.MaxHead) + ", sectors 1-" +
                     std::to_string(geometry.MaxSector) + ")"};
    case PositionsStatus::LastBeforeFirst: return {1, std::string(kLastBeforeFirstText)};
  }

  std::uint8_t type = slot[kEntryType];
  if (options.Type) {
    const PartitionId id = ReadTypeOption(*options.Type);
    if (id.status != PartitionIdStatus::Ok) {
      return Malformed("--type '" + *options.Type + "' is not a partition type 00-FF in hex");
    }
    type = id.type;
  }
  std::string name = loaded.Name;
  if (options.Name) {
    // The boot menu shows code page 437; the dialog refuses any other
    // character as it is typed, and takes 40 at most.
    const std::optional<std::string> cp437 = tui::Utf8ToCp437(*options.Name);
    if (!cp437) return Malformed("--name holds a character the boot menu cannot show");
    // The length is taken after conversion, when a character is one byte: "é" counts once here,
    // though it is two bytes in UTF-8.
    if (cp437->size() > kLineNameSize) {
      return Malformed("--name has " + std::to_string(cp437->size()) + " characters; at most " +
                       std::to_string(kLineNameSize) + " fit");
    }
    name = *cp437;
  }
  // The positions stored are the ones the check hands back in check.Typed, not the local texts.
  StoreEntryEdit(track.CurrentMbr, track.Program, entry, geometry, check.Typed, type, name);
  return {};
}

}  // namespace torvik
