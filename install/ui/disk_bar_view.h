#pragma once
// The bar of the overview: one row of cells across the cylinders of the
// disk, each partition in a colour and letter of its own, overlaps in
// alarm colours, free space plain; below it the marks of the last-boot
// slot and a scale of cylinders.

#include <cstdint>
#include <vector>

#include "shared_ui/overview_texts.h"
#include "tui/view.h"

namespace torvik {

class DiskBarView : public tui::View {
 public:
  // Three rows high; the bar is as wide as the view. `letters` gives the
  // letter of each partition of the map.
  DiskBarView(tui::Rect bounds, std::vector<BarCell> cells, std::vector<char> letters,
              std::uint32_t maxCylinder);

  void Draw(tui::DrawContext& context) override;

  // The attribute of partition `index` of the map: distinct for all 17
  // partitions the two tables can hold, none of them the overlap's.
  static std::uint8_t PartitionAttr(int index);
  static const std::uint8_t kFreeAttr;
  static const std::uint8_t kOverlapAttr;
  // The glyphs of free space, of an overlap and of the last-boot mark under
  // the bar, as CP437 bytes.
  static constexpr std::uint8_t kFreeCell = 0xFA;  // middle dot
  static constexpr std::uint8_t kOverlapCell = '!';
  static constexpr std::uint8_t kLastBootMark = 0x1E;  // up-pointing triangle

 private:
  std::vector<BarCell> cells_;
  std::vector<char> letters_;
  std::uint32_t maxCylinder_;
};

}  // namespace torvik
