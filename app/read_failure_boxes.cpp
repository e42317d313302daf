/*
 * Shows one error box for each of the two track reads that failed, sector 1 first; a status of 0
 * means success and shows nothing.
 */
#include "app/read_failure_boxes.h"

#include "app/transfer_messages.h"
#include "tui/message_box.h"

namespace torvik {

void ShowReadFailures(const TrackReadResult& result) {
  if (result.MbrStatus != 0) {
    tui::MessageBox(ReadFailureText(kMbrSectorNumber, 1, result.MbrStatus),
                    tui::mfError | tui::mfOKButton);
  }
  if (result.ProgramStatus != 0) {
    tui::MessageBox(ReadFailureText(kProgramFirstSector, kProgramSectorCount, result.ProgramStatus),
                    tui::mfError | tui::mfOKButton);
  }
}

}  // namespace torvik
