#include "install/ui/deinstall.h"

namespace torvik {

bool DeinstallBootManager(ToolHost& /*host*/) { return false; }

}  // namespace torvik
