/*
 * Shows each text that ReadFailureTexts yields in an error box of its own, in order.
 */
#include "shared_ui/read_failure_boxes.h"

#include "shared_ui/transfer_messages.h"
#include "tui/message_box.h"

namespace torvik {

void ShowReadFailures(const TrackReadResult& result) {
  for (const std::string& text : ReadFailureTexts(result)) {
    tui::MessageBox(text, tui::mfError | tui::mfOKButton);
  }
}

}  // namespace torvik
