#include "install/ui/dummy_command.h"

#include <string>

#include "app/command_states.h"
#include "app/overview_texts.h"
#include "app/table_lists.h"
#include "install/dummy_entry.h"
#include "tui/message_box.h"

namespace torvik {
namespace {

// "entry 2 (Linux), entry 5 (OS/2)".
std::string EntryList(const std::vector<int>& numbers, const std::vector<std::string>& names) {
  std::string text;
  for (int k : numbers) {
    if (!text.empty()) text += ", ";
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

void RunDummyCommand(ToolHost& host) {
  TrackModel& track = host.Track();
  const int n = ItemCount(host.Primary());
  const DummyPlan plan = PlanDummy(track.CurrentMbr, n, host.Geometry());
  const std::vector<std::string> names = BootEntryNames(track.Program, n);
  switch (plan.outcome) {
    case DummyOutcome::NoFreeSlot:
      tui::MessageBox("There is no free slot in the Boottable for a DUMMY entry.",
                      tui::mfError | tui::mfOKButton);
      return;
    case DummyOutcome::NothingToCover:
      if (plan.unprotected.empty()) {
        tui::MessageBox("There is no entry whose space a DUMMY entry could protect.",
                        tui::mfInformation | tui::mfOKButton);
      } else {
        tui::MessageBox("A DUMMY entry cannot cover " + EntryList(plan.unprotected, names) +
                            " without overlapping a partition of the Boottable. Nothing changed.",
                        tui::mfInformation | tui::mfOKButton);
      }
      return;
    case DummyOutcome::Placed:
      break;
  }
  ApplyDummy(track.CurrentMbr, plan);
  RefillList(host.Boot(), BootTableItems(track.CurrentMbr));
  ApplyCommandStates(host.App(), CommandMoment::DummyPlaced, n == 0);
  if (!plan.unprotected.empty()) {
    tui::MessageBox("The DUMMY entry in slot " + std::to_string(plan.slot) + " cannot cover " +
                        EntryList(plan.unprotected, names) +
                        " without overlapping a partition of the Boottable: they stay "
                        "unprotected.",
                    tui::mfInformation | tui::mfOKButton);
  }
}

}  // namespace torvik
