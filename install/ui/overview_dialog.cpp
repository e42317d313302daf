#include "install/ui/overview_dialog.h"

#include "install/ui/disk_bar_view.h"
#include "shared_ui/disk_state_texts.h"
#include "shared_ui/overview_texts.h"
#include "shared_ui/table_lists.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/list_box.h"
#include "tui/scroll_bar.h"
#include "tui/static_text.h"

namespace torvik {
namespace {

// 80 x 22 from the desktop's top-left corner: within the desktop of an 80 x
// 25 screen with a row to spare, and of an 80 x 24 one.
constexpr tui::Rect kDialogBounds{0, 0, 80, 22};
constexpr tui::Rect kGeometryText{2, 1, 78, 2};
constexpr tui::Rect kBar{2, 2, 78, 5};
// The list draws its items after a one-column margin; the heading follows.
constexpr tui::Rect kHeading{3, 5, 77, 6};
constexpr tui::Rect kList{2, 6, 77, 16};
constexpr int kListTextWidth = kList.Width() - 1;
constexpr tui::Rect kListScrollBar{77, 6, 78, 16};
constexpr tui::Rect kLegend{2, 16, 78, 18};
constexpr tui::Rect kOkButton{34, 19, 46, 21};

// Warnings sit two columns in, and their further lines two more.
constexpr int kWarningIndent = 2;

// The rows as they are (they fit), then the warnings and what the disk
// holds, wrapped a column short of the scroll bar, each going on under its
// first line.
std::unique_ptr<tui::StringCollection> ListItems(const OverviewLines& lines,
                                                 const std::string& holds) {
  std::vector<std::string> wrapped = lines.rows;
  wrapped.emplace_back();
  if (lines.warnings.empty()) {
    wrapped.emplace_back("No warnings.");
  } else {
    wrapped.emplace_back("Warnings:");
    const std::string margin(kWarningIndent, ' ');
    for (const std::string& warning : lines.warnings) {
      for (std::string& line :
           tui::WrapText(margin + warning, kListTextWidth - 1, 2 * kWarningIndent)) {
        wrapped.push_back(std::move(line));
      }
    }
  }
  if (!holds.empty()) {
    wrapped.emplace_back();
    for (std::string& line : tui::WrapText(holds, kListTextWidth - 1, kWarningIndent)) {
      wrapped.push_back(std::move(line));
    }
  }
  auto items = std::make_unique<tui::StringCollection>(wrapped.size(), 4);
  for (std::string& line : wrapped) items->Insert(std::move(line));
  return items;
}

// What the bar and the rows mark, in the bar's own glyphs so that a plain
// ASCII terminal shows the same stand-ins in both.
std::string LegendText() {
  return "A-M, P: entry of the Primary partitiontable  1-4, B: slot of the Boottable\n" +
         std::string(1, static_cast<char>(DiskBarView::kFreeCell)) + ": free  " +
         static_cast<char>(DiskBarView::kOverlapCell) + ": overlap  " +
         static_cast<char>(DiskBarView::kLastBootMark) +
         ", *: booted last (the last-boot slot and its entry)";
}

}  // namespace

std::unique_ptr<tui::Dialog> OverviewDialog(const MbrSector& mbr, const ProgramSectors& program,
                                            int bootEntries, const DiskGeometry& geometry,
                                            const std::string& holds) {
  const std::vector<MappedPartition> partitions = MapPartitions(mbr, bootEntries);
  OverviewLines lines = BuildOverviewLines(partitions, BootEntryNames(program, bootEntries),
                                           DiskWarnings(geometry, partitions), kListTextWidth);
  if (InstallationStateOf(mbr, program) == InstallationState::Interrupted) {
    lines.warnings.insert(lines.warnings.begin(), kInterruptedInstallationText);
  }
  std::vector<char> letters;
  for (const MappedPartition& p : partitions) letters.push_back(PartitionLetter(p));

  auto dialog = std::make_unique<tui::Dialog>(kDialogBounds, "Overview");
  dialog->Insert(std::make_unique<tui::StaticText>(kGeometryText, GeometryText(geometry)));
  dialog->Insert(std::make_unique<DiskBarView>(kBar, DiskBar(geometry, partitions, kBar.Width()),
                                               std::move(letters), geometry.MaxCylinder));
  dialog->Insert(std::make_unique<tui::StaticText>(kHeading, lines.heading));
  dialog->Insert(std::make_unique<tui::StaticText>(kLegend, LegendText()));
  dialog->Insert(std::make_unique<tui::Button>(kOkButton, "O~K~", tui::cmOK, tui::bfDefault));
  auto* bar = dialog->Insert(std::make_unique<tui::ScrollBar>(kListScrollBar));
  auto* list = dialog->Insert(std::make_unique<tui::ListBox>(kList, 1, bar));
  list->NewList(ListItems(lines, holds));
  return dialog;
}

void RunOverviewCommand(ToolHost& host) {
  const std::string words = DiskContentText(host.ProbeDisk());
  const std::string holds = words.empty() ? std::string() : "The disk holds " + words + ".";
  const TrackModel& track = host.Track();
  host.ExecAndDispose(OverviewDialog(track.CurrentMbr, track.Program,
                                     ItemCount(host.BootEntryList()), host.Geometry(), holds));
}

}  // namespace torvik
