/*
 * Plans a covering slot, then either explains why there is none or applies the plan to the working
 * sector. After that the slot list and the command states are brought in line with the buffer.
 */
#include "install/ui/dummy_command.h"

#include <string>

#include "shared_ui/command_states.h"
#include "shared_ui/dummy_texts.h"
#include "shared_ui/table_lists.h"
#include "install/dummy_entry.h"
#include "tui/message_box.h"

namespace torvik {

void RunDummyCommand(ToolHost& host) {
  TrackModel& track = host.Track();
  const int n = ItemCount(host.BootEntryList());
  const DummyPlan plan = PlanDummy(track.CurrentMbr, n, host.Geometry());
  switch (plan.outcome) {
    case DummyOutcome::NoFreeSlot:
      tui::MessageBox(DummyRefusalText(plan, track.Program, n), tui::mfError | tui::mfOKButton);
      return;
    case DummyOutcome::NothingToCover:
      tui::MessageBox(DummyRefusalText(plan, track.Program, n),
                      tui::mfInformation | tui::mfOKButton);
      return;
    case DummyOutcome::Placed: break;
  }
  // Comes before the refill, which builds the list's items from the changed sector.
  ApplyDummy(track.CurrentMbr, plan);
  RefillList(host.PartitionSlotList(), BootTableItems(track.CurrentMbr));
  ApplyCommandStates(host.App(), CommandMoment::DummyPlaced, n == 0);
  // A placed slot may still leave something to tell; an empty text means there is nothing, and no
  // box opens.
  if (const std::string text = DummyUnprotectedText(plan, track.Program, n); !text.empty()) {
    tui::MessageBox(text, tui::mfInformation | tui::mfOKButton);
  }
}

}  // namespace torvik
