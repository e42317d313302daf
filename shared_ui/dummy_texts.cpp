/*
 * Puts the result of planning a DUMMY entry into words, for a refusal or for entries left outside
 * a placed one. Both public functions read the plan without changing it, return an empty string
 * when there is nothing to report, and share EntryList, which joins entry numbers with the menu
 * names taken from the program sectors.
 */
#include "shared_ui/dummy_texts.h"

#include <vector>

#include "shared_ui/overview_texts.h"

namespace torvik {
namespace {

// "entry 2 (Linux), entry 5 (OS/2)".
std::string EntryList(const std::vector<int>& numbers, const std::vector<std::string>& names) {
  std::string text;
  for (int k : numbers) {
    if (!text.empty()) text += ", ";
    // Entry numbers start at 1 and names at index 0; at() throws std::out_of_range for a number
    // beyond the collected names.
    text += "entry " + std::to_string(k);
    // An installation writes the type's display name, which begins with a
    // blank, as the first name.
    const std::string& name = names.at(static_cast<std::size_t>(k - 1));
    const std::size_t start = name.find_first_not_of(' ');
    if (start != std::string::npos) text += " (" + name.substr(start) + ")";
  }
  return text;
}

}  // namespace

std::string DummyRefusalText(const DummyPlan& plan, const ProgramSectors& program,
                             int bootEntries) {
  switch (plan.outcome) {
    case DummyOutcome::Placed: return {};
    case DummyOutcome::NoFreeSlot:
      return "There is no free slot in the Boottable for a DUMMY entry.";
    case DummyOutcome::NothingToCover: break;
  }
  // NothingToCover splits here: an empty list gets the general sentence, a filled one names its
  // entries.
  if (plan.unprotected.empty()) return "There is no entry whose space a DUMMY entry could protect.";
  return "A DUMMY entry cannot cover " +
         EntryList(plan.unprotected, BootEntryNames(program, bootEntries)) +
         " without overlapping a partition of the Boottable. Nothing changed.";
}

std::string DummyUnprotectedText(const DummyPlan& plan, const ProgramSectors& program,
                                 int bootEntries) {
  if (plan.outcome != DummyOutcome::Placed || plan.unprotected.empty()) return {};
  return "The DUMMY entry in slot " + std::to_string(plan.slot) + " cannot cover " +
         EntryList(plan.unprotected, BootEntryNames(program, bootEntries)) +
         " without overlapping a partition of the Boottable: they stay unprotected.";
}

}  // namespace torvik
