/*
 * Composes the overview dialog from the track buffers: a geometry line, a bar of the disk, and a
 * scrolling list of partitions, disk contents and warnings. RunOverviewCommand probes the disk and
 * collects the host's data, OverviewDialog lays out the controls, and ListItems fills the list,
 * with WarningRows breaking long texts to its width. The track is only read, so the dialog's
 * result is of no interest.
 */
#include "app/overview_dialog.h"

#include "app/disk_bar_view.h"
#include "app/disk_state_texts.h"
#include "app/overview_texts.h"
#include "app/table_lists.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/list_box.h"
#include "tui/scroll_bar.h"
#include "tui/static_text.h"

namespace torvik {
namespace {

// 80 x 22 from the desktop's top-left corner: within the desktop of an 80 x
// 25 screen with a row to spare.
constexpr tui::Rect kDialogBounds{0, 0, 80, 22};
constexpr tui::Rect kGeometryText{2, 1, 78, 2};
constexpr tui::Rect kBar{2, 2, 78, 5};
// The list draws its items after a one-column margin; the heading follows.
constexpr tui::Rect kHeading{3, 5, 77, 6};
constexpr tui::Rect kList{2, 6, 77, 17};
// Starts at column 77, where the list ends, and spans the same 11 rows; the two rectangles have to
// be changed together.
constexpr tui::Rect kListScrollBar{77, 6, 78, 17};
constexpr tui::Rect kLegend{2, 17, 78, 18};
constexpr tui::Rect kOkButton{34, 19, 46, 21};

// A warning's lines: "  " and its words, broken before the list's right
// edge, each further line indented by two more blanks.
std::vector<std::string> WarningRows(const std::string& warning) {
  // The list draws its items after a one-column margin.
  const std::size_t width = static_cast<std::size_t>(kList.Width()) - 1;
  // The list is 75 columns wide, which leaves 74 for a row including its indent.
  std::vector<std::string> rows;
  std::string row = "  ";
  std::size_t start = 0;
  while (start < warning.size()) {
    std::size_t end = warning.find(' ', start);
    if (end == std::string::npos) end = warning.size();
    const std::string word = warning.substr(start, end - start);
    // A row of nothing but indent is never pushed out, so a word longer than the width gets a row
    // of its own, uncut.
    const bool rowHasWords = row.find_first_not_of(' ') != std::string::npos;
    // The 1 is the blank before the word: a row of 66 characters still takes a word of 7 (74),
    // while one of 8 makes 75 and starts a new row.
    if (rowHasWords && row.size() + 1 + word.size() > width) {
      rows.push_back(row);
      row = "    ";
    }
    // Tested again because the row may just have been reset to its indent, which needs no further
    // blank.
    if (row.find_first_not_of(' ') != std::string::npos) row += ' ';
    row += word;
    start = end + 1;
  }
  // The last row is still pending here. An empty warning gives one row of two blanks, so the
  // result always has at least one row.
  rows.push_back(row);
  return rows;
}

std::unique_ptr<tui::StringCollection> ListItems(const OverviewLines& lines,
                                                 const std::string& holds) {
  auto items =
      std::make_unique<tui::StringCollection>(lines.rows.size() + lines.warnings.size() + 5, 4);
  for (const std::string& row : lines.rows) items->Insert(row);
  items->Insert("");
  if (!holds.empty()) {
    // Dropping two characters puts the text flush with the partition rows and leaves further lines
    // indented by two. Each row starts with at least two blanks, so the cut is within range.
    for (const std::string& row : WarningRows(holds)) items->Insert(row.substr(2));
    items->Insert("");
  }
  if (lines.warnings.empty()) {
    items->Insert("No warnings.");
  } else {
    items->Insert("Warnings:");
    for (const std::string& warning : lines.warnings) {
      for (const std::string& row : WarningRows(warning)) items->Insert(row);
    }
  }
  return items;
}

}  // namespace

std::unique_ptr<tui::Dialog> OverviewDialog(const MbrSector& mbr, const ProgramSectors& program,
                                            int bootEntries, const DiskGeometry& geometry,
                                            const std::string& holds) {
  const std::vector<MappedPartition> partitions = MapPartitions(mbr, bootEntries);
  OverviewLines lines = BuildOverviewLines(partitions, BootEntryNames(program, bootEntries),
                                           DiskWarnings(geometry, partitions));
  if (InstallationStateOf(mbr, program) == InstallationState::Interrupted) {
    // Put in front of the disk warnings so that it is seen without scrolling past them.
    lines.warnings.insert(lines.warnings.begin(), kInterruptedInstallationText);
  }
  std::vector<char> letters;
  // One letter per partition in the order of `partitions`, which the bar below is built from as
  // well.
  for (const MappedPartition& p : partitions) letters.push_back(PartitionLetter(p));

  auto dialog = std::make_unique<tui::Dialog>(kDialogBounds, "Overview");
  dialog->Insert(std::make_unique<tui::StaticText>(kGeometryText, GeometryText(geometry)));
  dialog->Insert(std::make_unique<DiskBarView>(kBar, DiskBar(geometry, partitions, kBar.Width()),
                                               std::move(letters), geometry.MaxCylinder));
  dialog->Insert(std::make_unique<tui::StaticText>(kHeading, lines.heading));
  dialog->Insert(std::make_unique<tui::StaticText>(
      kLegend, "P: Primary partitiontable  B: Boottable  *: last-boot slot  !: overlap"));
  dialog->Insert(std::make_unique<tui::Button>(kOkButton, "O~K~", tui::cmOK, tui::bfDefault));
  // The list takes a pointer to its scroll bar, so the bar has to be inserted first; the dialog
  // owns both.
  auto* bar = dialog->Insert(std::make_unique<tui::ScrollBar>(kListScrollBar));
  auto* list = dialog->Insert(std::make_unique<tui::ListBox>(kList, 1, bar));
  list->NewList(ListItems(lines, holds));
  return dialog;
}

void RunOverviewCommand(ToolHost& host) {
  // The probe is finished before the dialog opens, and its sentence is never empty, so this
  // command always shows the contents line.
  const std::string holds = "The disk holds " + DiskContentText(host.ProbeDisk()) + ".";
  const TrackModel& track = host.Track();
  host.ExecAndDispose(OverviewDialog(track.CurrentMbr, track.Program, ItemCount(host.Primary()),
                                     host.Geometry(), holds));
}

}  // namespace torvik
