#pragma once
// The real application on a small in-memory disk that reports a chosen
// geometry, with the edit dialog reached as the user reaches it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manager_app.h"
#include "install/ui/edit_partition_dialog.h"
#include "disk_format/bytes.h"
#include "tests/list_items.h"
#include "tests/track_fixture.h"
#include "tests/headless_tool.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

// 614 cylinders, 16 heads, 63 sectors; the image holds only the first track.
inline constexpr DiskGeometry k613{.MaxCylinder = 613, .MaxHead = 15, .MaxSector = 63};

using Entry = std::array<std::uint8_t, kPartitionEntrySize>;

// The six position fields after the name; an unset one is left as loaded,
// an empty one is cleared.
using PositionKeys = std::array<std::optional<std::string>, 6>;

class EditDialogTest : public HeadlessToolTest {
 protected:
  explicit EditDialogTest(DiskGeometry reported = k613) : HeadlessToolTest(reported, 64) {}

  void Install(const std::vector<FixtureEntry>& entries) { WriteInstalledTrack(disk, entries); }
  // Replaces boot entry `k` (1..13) on the disk before the tool starts.
  void SetEntry(int k, const Entry& bytes) {
    std::ranges::copy(bytes, disk.Sector(0).begin() + kBootEntryTableOffset +
                                 kPartitionEntrySize * static_cast<std::size_t>(k - 1));
  }

  // Clicks entry k of the "Primary partitiontable" (its rows begin in
  // screen row 3) and presses Edit.
  void OpenEdit(int k) {
    terminal.PushClick(10, 2 + k);
    terminal.PushAlt('e');
  }
  // With the focus on the name line (as the dialog opens): types the name
  // if given, then Tab to each position field and types into it.
  void TypeFields(const std::optional<std::string>& name, const PositionKeys& positions = {}) {
    if (name) Replace(*name);
    for (const auto& text : positions) {
      terminal.PushKey(tui::Key::Tab);
      if (text) Replace(*text);
    }
  }
  // A field that just got the focus has its whole text selected.
  void Replace(const std::string& text) {
    if (text.empty())
      terminal.PushKey(tui::Key::Delete);
    else
      terminal.PushText(text);
  }

  // The edit dialog while it is open, whether or not a box covers it.
  EditPartitionDialog* Dialog() const {
    for (tui::View* window : app->Desktop().Children()) {
      if (auto* dialog = dynamic_cast<EditPartitionDialog*>(window)) return dialog;
    }
    return nullptr;
  }
  Entry Slot(int k) const {
    Entry e;
    std::ranges::copy(BootEntrySlot(track.CurrentMbr, k - 1), e.begin());
    return e;
  }
  // Sector 1 as the disk holds it now.
  MbrSector OnDisk() {
    MbrSector sector;
    std::ranges::copy(disk.Sector(0), sector.begin());
    return sector;
  }
  std::string MenuName(int k) const {
    const auto line = MenuLine(track.Program, k);
    return std::string(line.begin() + kLineNameOffset,
                       line.begin() + kLineNameOffset + kLineNameSize);
  }
  std::vector<std::string> Items() const { return testing::Items(app->PrimaryList); }
};

}  // namespace torvik::testing
