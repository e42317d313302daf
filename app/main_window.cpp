#include "app/main_window.h"

#include "shared_ui/commands.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/label.h"
#include "tui/scroll_bar.h"

namespace torvik {
namespace {

struct ButtonLayout {
  tui::Rect bounds;
  const char* title;
  tui::Command command;
};

// Row 13 between Dummy and Install stays empty.
constexpr ButtonLayout kButtons[] = {
    {{65, 1, 78, 3}, "~A~dd", cmAdd},
    {{65, 3, 78, 5}, "~E~dit", cmEdit},
    {{65, 5, 78, 7}, "~R~emove", cmRemove},
    {{65, 7, 78, 9}, "Re~l~oad", cmReload},
    {{65, 9, 78, 11}, "~S~ave", cmSave},
    {{65, 11, 78, 13}, "~D~ummy", cmDummy},
    {{65, 14, 78, 16}, "~I~nstall", cmInstall},
    {{65, 16, 78, 18}, "DeIns~t~all", cmDeinstall},
    {{65, 18, 78, 20}, "~O~verview", cmOverview},
    {{65, 20, 78, 22}, "E~x~it", tui::cmQuit},
};

// The lists are linked to a scroll bar with empty bounds below the window,
// so that nothing of it is drawn: each list has a row for every item it can
// hold.
constexpr tui::Rect kHiddenScrollBar{18, 61, 22, 61};

}  // namespace

MainWindowParts BuildMainWindow() {
  MainWindowParts parts;
  parts.window = std::make_unique<tui::Dialog>(tui::Rect{0, 0, 80, 23}, "");
  tui::Dialog& window = *parts.window;
  window.flags = 0;

  for (const ButtonLayout& button : kButtons) {
    window.Insert(std::make_unique<tui::Button>(button.bounds, button.title, button.command));
  }

  auto* primaryBar = window.Insert(std::make_unique<tui::ScrollBar>(kHiddenScrollBar));
  parts.primaryList =
      window.Insert(std::make_unique<tui::ListBox>(tui::Rect{3, 2, 62, 15}, 1, primaryBar));
  window.Insert(std::make_unique<tui::Label>(tui::Rect{2, 1, 25, 2}, "Primary partitiontable",
                                             parts.primaryList));

  auto* bootBar = window.Insert(std::make_unique<tui::ScrollBar>(kHiddenScrollBar));
  parts.bootList =
      window.Insert(std::make_unique<tui::ListBox>(tui::Rect{3, 17, 62, 21}, 1, bootBar));
  window.Insert(
      std::make_unique<tui::Label>(tui::Rect{2, 16, 12, 17}, "Boottable", parts.bootList));

  window.SetCurrent(parts.bootList);
  return parts;
}

}  // namespace torvik
