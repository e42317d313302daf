#pragma once
// The install dialog inside the real application, headless: the screen of
// the dialog and its boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disk_format/bytes.h"
#include "install/ui/install_dialog.h"
#include "tests/list_items.h"
#include "tests/track_fixture.h"
#include "tests/install/ui/headless_tool_fixture.h"

namespace torvik::testing {

// Screen cells of the dialog (its frame begins at row 1 + 5 of the screen).
inline constexpr int kDialogTop = 6;
inline constexpr int kOldListX = 3 + 1, kListY = kDialogTop + 3;
inline constexpr int kNewListX = 47 + 1;
inline constexpr int kMoveRightX = 34 + 4, kMoveRightY = kDialogTop + 3;
inline constexpr int kOkX = 57 + 4, kCancelX = 67 + 4, kBottomButtonsY = kDialogTop + 9;
inline constexpr int kCheckBoxX = 3 + 1, kCheckBoxY = kDialogTop + 8;
inline constexpr int kCloseIconX = 3, kCloseIconY = kDialogTop;

// The small disk's heads and sectors with cylinders enough for the
// partitions of WritePlainDisk: the BIOS reaches every start by CHS, so that
// the boot menu reads them by their start fields and nothing is warned of.
inline constexpr DiskGeometry kPlainDiskGeometry{
    .MaxCylinder = 511, .MaxHead = kSmallDisk.MaxHead, .MaxSector = kSmallDisk.MaxSector};

// Sector 1 of a disk without the boot manager: slot i of type types[i - 1]
// and 2000 sectors from 100 + 5000 (i - 1); sectors 2 to 4 zero.
inline void WritePlainDisk(MemoryDevice& disk, const std::vector<std::uint8_t>& types) {
  std::ranges::fill(disk.Bytes(), 0);
  MbrSector mbr{};
  std::fill(mbr.begin(), mbr.begin() + kBootEntryTableOffset, 0xE5);
  for (int i = 1; i <= kPartitionSlotCount; ++i) {
    const std::uint8_t type = types[static_cast<std::size_t>(i - 1)];
    if (type == kTypeEmpty) continue;
    auto slot = PartitionSlot(mbr, i);
    slot[kEntryType] = type;
    WriteAgreeingStart(slot, 100 + 5000 * static_cast<std::uint32_t>(i - 1));
    Store32(slot, kEntrySectorCount, 2000);
  }
  mbr[kSignatureOffset] = kBootSignature0;
  mbr[kSignatureOffset + 1] = kBootSignature1;
  std::ranges::copy(mbr, disk.Sector(0).begin());
}

// A step that finds the install dialog still open (`why` says after what)
// and closes it by Esc.
inline void ExpectDialogOpenThenEsc(tui::HeadlessTerminal& screen, ManagerApp& tool,
                                    const char* why) {
  screen.Then([&screen, &tool, why] {
    EXPECT_NE(dynamic_cast<InstallDialog*>(tool.Desktop().Current()), nullptr) << why;
    screen.PushKey(tui::Key::Esc);
  });
}

class InstallDialogTest : public HeadlessToolTest {
 protected:
  InstallDialogTest() : HeadlessToolTest(kPlainDiskGeometry) {}
  InstallDialog* Dialog() const { return dynamic_cast<InstallDialog*>(app->Desktop().Current()); }
  // The install dialog, opened by the Install button's letter.
  void OpenInstall() { terminal.PushAlt('i'); }
  void FocusOldItem(int item) { terminal.PushClick(kOldListX, kListY + item); }
  void FocusNewItem(int item) { terminal.PushClick(kNewListX, kListY + item); }
  // Moves left-list items, each named by its row at the time of the move.
  void MoveRows(std::initializer_list<int> rows) {
    for (int row : rows) {
      FocusOldItem(row);
      terminal.PushChar('>');
    }
  }
};

}  // namespace torvik::testing
