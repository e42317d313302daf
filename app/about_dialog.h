#pragma once

#include <memory>

#include "tui/dialog.h"

namespace torvik {

// "About...": name, purpose, release, author and year, and an OK button
// (the default) that closes it with the cancel command.
std::unique_ptr<tui::Dialog> AboutDialog();

}  // namespace torvik
