/*
 * Builds the status line for the given bounds, its single item tying F10 to cmAbout; the caller
 * owns it.
 */
#include "app/top_line.h"

#include "shared_ui/commands.h"

namespace torvik {

std::unique_ptr<tui::StatusLine> MakeTopLine(tui::Rect bounds) {
  tui::StatusItem about;
  about.text = kTopLineText;
  about.key = tui::KeyEvent{tui::Key::F10, 0, false};
  about.command = cmAbout;
  return std::make_unique<tui::StatusLine>(bounds, std::vector<tui::StatusItem>{about});
}

}  // namespace torvik
