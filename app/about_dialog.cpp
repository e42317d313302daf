/*
 * Builds the fixed about box from static texts and one button and hands it over unshown. The
 * dialog owns its children, since each is moved in as a unique_ptr. Their rectangles count from
 * the dialog's corner: a text at column 4 would lie left of the dialog's own column 16 otherwise.
 */
#include "app/about_dialog.h"

#include "tui/button.h"
#include "tui/commands.h"
#include "tui/static_text.h"

namespace torvik {

std::unique_ptr<tui::Dialog> AboutDialog() {
  auto dialog = std::make_unique<tui::Dialog>(tui::Rect{16, 5, 63, 19}, "About...");
  dialog->Insert(std::make_unique<tui::StaticText>(tui::Rect{20, 2, 26, 3}, "TORVIK"));
  dialog->Insert(std::make_unique<tui::StaticText>(tui::Rect{4, 4, 43, 5},
                                                   "Management Tool for Orvale-Boot-Manager"));
  dialog->Insert(std::make_unique<tui::StaticText>(tui::Rect{17, 5, 29, 6}, "Release 1.00"));
  dialog->Insert(std::make_unique<tui::StaticText>(
      tui::Rect{10, 7, 35, 8}, "by the Torvik developers", tui::TextAlign::Center));
  dialog->Insert(std::make_unique<tui::StaticText>(tui::Rect{16, 9, 30, 10}, "1996-2026",
                                                   tui::TextAlign::Center));
  dialog->Insert(std::make_unique<tui::Button>(tui::Rect{18, 11, 28, 13}, "OK", tui::cmCancel,
                                               tui::bfDefault));
  // Comes after the inserts, so that the button is there to take the focus.
  dialog->FocusNext(true);
  return dialog;
}

}  // namespace torvik
