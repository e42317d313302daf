#include "install/ui/install_command.h"

#include <memory>

#include "install/ui/install_dialog.h"

namespace torvik {

void RunInstallCommand(ToolHost& host) {
  // The dialog's close, when it is disposed of, brings the main window up
  // to date; the dialog's result asks for nothing more.
  host.ExecAndDispose(std::make_unique<InstallDialog>(host));
}

}  // namespace torvik
