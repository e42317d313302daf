#include "install/ui/install_command.h"

#include <memory>

#include "install/ui/install_dialog.h"
#include "tui/message_box.h"

namespace torvik {

void RunInstallCommand(ToolHost& host) {
  // Only a disk with a DOS partition table, or an empty one, takes the boot
  // manager: over a GPT, another label or a file system on the whole disk,
  // sectors 1 to 4 hold what that disk cannot lose.
  if (const std::string refusal = InstallRefusalText(host.ProbeDisk()); !refusal.empty()) {
    tui::MessageBox(refusal, tui::mfError | tui::mfOKButton);
    return;
  }
  // The dialog's close, when it is disposed of, brings the main window up
  // to date; the dialog's result asks for nothing more.
  host.ExecAndDispose(std::make_unique<InstallDialog>(host));
}

}  // namespace torvik
