/*
 * Draws the disk as a row of coloured cells with marks and a cylinder scale below. The cells
 * arrive already computed, one for each column, so drawing only picks a glyph and an attribute by
 * the kind of cell. A partition's number selects both its letter and its colour, which ties the
 * bar to whatever else uses PartitionAttr.
 */
#include "install/ui/disk_bar_view.h"

#include <array>
#include <string>

#include "tui/palette.h"
#include "tui/screen.h"

namespace torvik {
namespace {

using tui::MakeAttr;

// 13 boot entries and 4 slots; red backgrounds are kept for overlaps.
constexpr std::array<std::uint8_t, 17> kPartitionAttrs = {
    MakeAttr(tui::kWhite, tui::kBlue),       MakeAttr(tui::kBlack, tui::kGreen),
    MakeAttr(tui::kBlack, tui::kCyan),       MakeAttr(tui::kWhite, tui::kMagenta),
    MakeAttr(tui::kYellow, tui::kBrown),     MakeAttr(tui::kYellow, tui::kBlue),
    MakeAttr(tui::kWhite, tui::kGreen),      MakeAttr(tui::kBlue, tui::kCyan),
    MakeAttr(tui::kYellow, tui::kMagenta),   MakeAttr(tui::kWhite, tui::kBrown),
    MakeAttr(tui::kLightCyan, tui::kBlue),   MakeAttr(tui::kYellow, tui::kGreen),
    MakeAttr(tui::kLightGreen, tui::kBlack), MakeAttr(tui::kLightCyan, tui::kBlack),
    MakeAttr(tui::kYellow, tui::kBlack),     MakeAttr(tui::kLightMagenta, tui::kBlack),
    MakeAttr(tui::kWhite, tui::kBlack),
};

}  // namespace

const std::uint8_t DiskBarView::kFreeAttr = MakeAttr(tui::kLightGray, tui::kBlack);
const std::uint8_t DiskBarView::kOverlapAttr = MakeAttr(tui::kYellow, tui::kRed);

std::uint8_t DiskBarView::PartitionAttr(int index) {
  // Indexes 0 to 16 each have their own entry; the remainder keeps a larger one inside the table,
  // so 17 would share the colours of 0.
  return kPartitionAttrs[static_cast<std::size_t>(index) % kPartitionAttrs.size()];
}

DiskBarView::DiskBarView(tui::Rect bounds, std::vector<BarCell> cells, std::vector<char> letters,
                         std::uint32_t maxCylinder)
    : View(bounds),
      cells_(std::move(cells)),
      letters_(std::move(letters)),
      maxCylinder_(maxCylinder) {}

void DiskBarView::Draw(tui::DrawContext& context) {
  const int width = Bounds().Width();
  // Blanks all rows first, because the loop below writes row 1 only under marked cells and may
  // stop before the right edge.
  context.Fill(tui::Rect{0, 0, width, Bounds().Height()}, ' ', tui::palette::kStaticText);
  for (int x = 0; x < width && x < static_cast<int>(cells_.size()); ++x) {
    const BarCell& cell = cells_[static_cast<std::size_t>(x)];
    switch (cell.kind) {
      case BarCell::Kind::Free: context.Put(x, 0, kFreeCell, kFreeAttr); break;
      case BarCell::Kind::Overlap: context.Put(x, 0, kOverlapCell, kOverlapAttr); break;
      case BarCell::Kind::Partition:
        // The cell's partition number must have a letter: at() throws for one beyond the end of
        // letters_.
        context.Put(
            x, 0, static_cast<std::uint8_t>(letters_.at(static_cast<std::size_t>(cell.partition))),
            PartitionAttr(cell.partition));
        break;
    }
    // Independent of the cell's kind, so free space and overlaps can carry the mark too.
    if (cell.lastBoot) context.Put(x, 1, kLastBootMark, tui::palette::kStaticText);
  }
  // Scale: the first, the middle and the last cylinder.
  const std::string last = std::to_string(maxCylinder_);
  const std::string middle = std::to_string(maxCylinder_ / 2);
  context.Write(0, 2, "0", tui::palette::kStaticText);
  // A view of 12 columns or fewer shows just the two ends of the scale, leaving them room.
  if (width > 12) {
    // Centred on the view: at width 52 with a last cylinder of 1023, the middle is "511" and
    // starts at column 26 - 1 = 25.
    context.Write(width / 2 - static_cast<int>(middle.size()) / 2, 2, middle,
                  tui::palette::kStaticText);
  }
  // Right-aligned: "1023" at width 52 starts at column 48 and ends in the last one, 51.
  context.Write(width - static_cast<int>(last.size()), 2, last, tui::palette::kStaticText);
}

}  // namespace torvik
