#include "disk/ui/edit_command.h"

namespace torvik {

void RunEditCommand(ToolHost& /*host*/) {}

}  // namespace torvik
