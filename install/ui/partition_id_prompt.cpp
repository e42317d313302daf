/*
 * Loops over an input box until its text parses as a partition id or the application is
 * terminating. Each pass builds the text again from the type passed in, so a rejected input is not
 * kept for correction.
 */
#include "install/ui/partition_id_prompt.h"

#include <string>

#include "disk/partition_id.h"
#include "install/ui/field_messages.h"
#include "tui/commands.h"
#include "tui/message_box.h"

namespace torvik {

std::optional<std::uint8_t> AskPartitionId(tui::Application& app, std::uint8_t otherType) {
  constexpr int kIdLength = 4;
  for (;;) {
    std::string text = PartitionIdPrefill(otherType);
    const tui::Command closed =
        tui::InputBox("Edit Partition...", "Enter partition id", text, kIdLength);
    // Once the input has ended every box closes at once with cancel: asking
    // again would never end.
    if (app.Terminating()) return std::nullopt;
    if (closed != tui::cmOK) continue;
    const PartitionId id = ParsePartitionId(text);
    switch (id.status) {
      case PartitionIdStatus::Ok: return id.type;
      // This break leaves only the switch, so the loop asks again, as it does after the error
      // boxes below.
      case PartitionIdStatus::NoLetter: break;
      case PartitionIdStatus::Illegal:
        tui::MessageBox(kIllegalCharacterText, tui::mfError | tui::mfOKButton);
        break;
      case PartitionIdStatus::Range:
        tui::MessageBox(kRangeErrorText, tui::mfError | tui::mfOKButton);
        break;
    }
  }
}

}  // namespace torvik
