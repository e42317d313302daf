#include "install/ui/install_command.h"

namespace torvik {

void RunInstallCommand(ToolHost& /*host*/) {}

}  // namespace torvik
