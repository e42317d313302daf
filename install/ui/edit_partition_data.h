#pragma once
// The edit dialog's record in the form the framework's controls exchange:
// Name, the six position texts and TypeIndex, in the controls' order.

#include "install/boot_entry_edit.h"
#include "tui/dialog_data.h"

namespace torvik {

tui::DialogData ToDialogData(const EditPartitionData& data);

// Fields that are missing or of the wrong kind read as empty texts and 0.
EditPartitionData FromDialogData(const tui::DialogData& fields);

}  // namespace torvik
