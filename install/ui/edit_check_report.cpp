/*
 * Builds one paragraph from facts gathered beforehand: the bounds or why they cannot be stored,
 * then overlaps, then a disagreement within the stored entry. It decides nothing itself and shows
 * no box.
 */
#include "install/ui/edit_check_report.h"

namespace torvik {
namespace {

std::string EntryName(const EntryRef& ref) {
  return ref.In == EntryRef::Table::BootEntries ? "entry " + std::to_string(ref.Number)
                                                : "Boottable slot " + std::to_string(ref.Number);
}

std::string ListOf(const std::vector<EntryRef>& refs) {
  std::string text;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    // Three references read "entry 2, entry 3 and Boottable slot 1": only the last is joined by
    // "and".
    if (i > 0) text += i + 1 == refs.size() ? " and " : ", ";
    text += EntryName(refs[i]);
  }
  return text;
}

std::string BoundsText(const EntryBounds& bounds) {
  // Two sectors make one KB, so 2048 sectors give 1024 KB; an odd count is rounded down.
  return "first sector " + std::to_string(bounds.Start) + ", " + std::to_string(bounds.Count) +
         " sectors (" + std::to_string(bounds.Count / 2) + " KB)";
}

}  // namespace

std::string EditCheckReport(const EditCheckFacts& facts) {
  const PositionsCheck& p = facts.Positions;
  std::string text;
  // Overlaps are left out here, because the bounds would not be stored.
  if (p.Status == PositionsStatus::LastBeforeFirst) {
    text = "First sector " + std::to_string(p.Bounds.Start) +
           ". The last position lies before the first one: Ok would store nothing.";
  } else {
    text = p.Typed ? "Ok stores " + BoundsText(p.Bounds) + "."
                   : "Positions unchanged: Ok keeps " + BoundsText(p.Bounds) + ".";
    text += facts.Overlapping.empty() ? " No other entry overlaps."
                                      : " Overlaps " + ListOf(facts.Overlapping) + ".";
  }
  // Added in either case, as it concerns the entry on record and not the typed positions.
  if (!facts.StoredFieldsAgree) {
    text +=
        " The entry's stored first sector and count disagree with its cylinder, head and "
        "sector fields.";
  }
  return text;
}

}  // namespace torvik
