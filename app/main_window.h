#pragma once
// The main window: ten buttons on the right, the boot manager's table above
// and the partition table below, both as one-column lists.

#include <memory>

#include "tui/dialog.h"
#include "tui/list_box.h"

namespace torvik {

struct MainWindowParts {
  std::unique_ptr<tui::Dialog> window;
  tui::ListBox* primaryList = nullptr;  // "Primary partitiontable"
  tui::ListBox* bootList = nullptr;     // "Boottable"
};

// Fills the desktop (0, 0, 80, 23), has no title and no window flags: it
// can be neither moved, resized, zoomed nor closed. The lists start empty;
// the "Boottable" list has the focus.
MainWindowParts BuildMainWindow();

}  // namespace torvik
