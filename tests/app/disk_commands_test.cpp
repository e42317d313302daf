// Add, Dummy and Overview headless: keys into the real ManagerApp, then the
// buffers, the lists, the command states and the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shared_ui/commands.h"
#include "app/manager_app.h"
#include "shared_ui/table_texts.h"
#include "disk_format/chs.h"
#include "tests/doubles/fault_device.h"
#include "disk_format/bytes.h"
#include "install/disk_map.h"
#include "install/dummy_entry.h"
#include "install/entry_append.h"
#include "install/menu_lines.h"
#include "install/track_model.h"
#include "install/ui/add_command.h"
#include "tests/list_items.h"
#include "tests/placed_track.h"
#include "tests/install/partition_map_fixture.h"
#include "tui/commands.h"
#include "tui/list_box.h"
#include "tui/terminal/headless_terminal.h"
#include "tests/headless_tool.h"

namespace torvik {
namespace {

using testing::HeadlessTool;

using testing::Cylinders;
using testing::Items;
using testing::kTenCylinders;
using testing::PlacedEntry;
using testing::WritePlacedTrack;

constexpr int kPrimaryLabelX = 3, kPrimaryLabelY = 2;

// Three entries in cylinders 1-2, 3 and 6, an extended partition in 8-9:
// the largest free region is cylinders 4-5.
const std::vector<PlacedEntry> kThree = {{Cylinders(0x06, 1, 2), "MS-DOS"},
                                         {Cylinders(0x07, 3, 3), "Windows NT"},
                                         {Cylinders(0x83, 6, 6), "Linux"}};
const std::map<int, EntryFields> kExtendedAtTheEnd = {{1, Cylinders(kTypeExtended, 8, 9)}};

class DiskCommandsTest : public testing::HeadlessToolTest {
 protected:
  DiskCommandsTest() : HeadlessToolTest(kTenCylinders) {}
  // Everything the commands may change, to compare before and after.
  struct State {
    MbrSector mbr;
    ProgramSectors program;
    std::vector<std::string> primary, boot;
    int focused;
    tui::CommandSet commands;
  };
  State Now() const {
    return {track.CurrentMbr,
            track.Program,
            Items(app->PrimaryList),
            Items(app->BootList),
            app->PrimaryList->Focused(),
            app->EnabledCommands()};
  }
  void ExpectUnchanged(const State& before) const {
    const State now = Now();
    EXPECT_EQ(now.mbr, before.mbr);
    EXPECT_EQ(now.program, before.program);
    EXPECT_EQ(now.primary, before.primary);
    EXPECT_EQ(now.boot, before.boot);
    EXPECT_EQ(now.focused, before.focused);
    EXPECT_TRUE(now.commands == before.commands);
  }
  // Ends the run by a last step that quits by Alt-X; the run fails the test
  // unless every step before it ran.
  void RunToExit() { EXPECT_TRUE(testing::QuitAfterSteps(tool)); }
};

// ---- Add -------------------------------------------------------------------

TEST_F(DiskCommandsTest, AddOffersTheLargestFreeRegionAndCancelTakesItBackOut) {
  WritePlacedTrack(disk, kThree, kExtendedAtTheEnd);
  Start();
  terminal.PushClick(kPrimaryLabelX, kPrimaryLabelY).PushKey(tui::Key::Down);
  State before;
  int calls = 0;
  terminal.Then([&] {
    before = Now();
    RunAddCommand(*app, [&](ToolHost& host, int entry) -> std::uint8_t {
      ++calls;
      EXPECT_EQ(entry, 4);
      // While the edit dialog runs, the new entry is in place.
      const EntryFields fields = ReadEntry(BootEntrySlot(host.Track().CurrentMbr, 3));
      EXPECT_EQ(fields, EntryForRegion(kTenCylinders, {4, 5}));
      EXPECT_EQ(fields.type, 0x06);
      const auto items = Items(&host.BootEntryList());
      EXPECT_EQ(items.size(), 4u);
      EXPECT_EQ(items.back(),
                PrimaryTableItemText(host.Track().CurrentMbr, host.Track().Program, 4));
      EXPECT_NE(items.back().find(" AS New partition"), std::string::npos);
      return tui::cmCancel;
    });
    ExpectUnchanged(before);
  });
  RunToExit();
  EXPECT_EQ(calls, 1);
}

TEST_F(DiskCommandsTest, AddThroughTheRealEditDialogCommandChangesNothingWhenItIsCancelled) {
  WritePlacedTrack(disk, kThree, kExtendedAtTheEnd);
  Start();
  State before;
  terminal.Then([&] {
    before = Now();
    terminal.PushAlt('a');
  });
  terminal.Then([&] {
    // Nothing is open any more: Esc or Cancel of the edit dialog took it back.
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] { ExpectUnchanged(before); });
  RunToExit();
}

// A menu without entries still lists entry 1, whose line is the bottom
// frame. Add puts its entry in place of that one, not behind the frame.
TEST_F(DiskCommandsTest, AddToAMenuWithoutEntriesMakesTheFirstEntry) {
  // The disk after its only entry was removed and saved.
  WritePlacedTrack(disk, {kThree[0]}, {});
  TrackModel saved;
  ASSERT_TRUE(ReadTrack(disk, saved).Succeeded());
  RemoveBootEntry(saved, 1, 1);
  ASSERT_TRUE(WriteTrack(disk, saved.CurrentMbr, saved.Program).Succeeded());
  Start();
  terminal.Then([&] {
    const std::vector<std::string> listed = Items(app->PrimaryList);
    ASSERT_EQ(listed.size(), 1u) << "entry 1 is always listed";
    RunAddCommand(*app, [](ToolHost&, int) -> std::uint8_t { return tui::cmCancel; });
    EXPECT_EQ(track.CurrentMbr, saved.CurrentMbr) << "a cancelled Add takes everything back";
    EXPECT_EQ(track.Program, saved.Program);
    EXPECT_EQ(Items(app->PrimaryList), listed);

    RunAddCommand(*app, [](ToolHost&, int entry) -> std::uint8_t {
      EXPECT_EQ(entry, 1);
      return tui::cmOK;
    });
    TrackModel expected = saved;
    AppendBootEntry(expected, 0, EntryForRegion(kTenCylinders, {0, 9}), kNewEntryName);
    EXPECT_EQ(track.CurrentMbr, expected.CurrentMbr);
    EXPECT_EQ(track.Program, expected.Program);
    EXPECT_EQ(MenuEntryCount(track.Program), 1);
    EXPECT_EQ(Items(app->PrimaryList), std::vector<std::string>{PrimaryTableItemText(
                                           expected.CurrentMbr, expected.Program, 1)});
  });
  RunToExit();
}

TEST_F(DiskCommandsTest, AddKeptByOkEnablesEditRemoveReloadAndSave) {
  WritePlacedTrack(disk, {kThree[0]}, {});
  Start();
  terminal.PushClick(kPrimaryLabelX, kPrimaryLabelY).PushAlt('r').PushChar('y');  // empty the list
  terminal.PushAlt('s');  // and save, so that Save is disabled again
  TrackModel expected;
  terminal.Then([&] {
    EXPECT_FALSE(app->CommandEnabled(cmEdit));
    EXPECT_FALSE(app->CommandEnabled(cmRemove));
    EXPECT_FALSE(app->CommandEnabled(cmSave));
    expected = track;
    RunAddCommand(*app, [](ToolHost&, int) -> std::uint8_t { return tui::cmOK; });
    AppendBootEntry(expected, 0, EntryForRegion(kTenCylinders, {0, 9}), kNewEntryName);
    EXPECT_EQ(track.CurrentMbr, expected.CurrentMbr);
    EXPECT_EQ(track.Program, expected.Program);
    const auto items = Items(app->PrimaryList);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], PrimaryTableItemText(expected.CurrentMbr, expected.Program, 1));
    for (tui::Command c : {cmEdit, cmRemove, cmReload, cmSave})
      EXPECT_TRUE(app->CommandEnabled(c)) << c;
    terminal.PushAlt('s');
  });
  terminal.Then([&] {
    const auto image = Image();
    EXPECT_TRUE(std::equal(expected.CurrentMbr.begin(), expected.CurrentMbr.end(), image.begin()));
    EXPECT_TRUE(std::equal(expected.Program.begin(), expected.Program.end(), image.begin() + 512));
  });
  RunToExit();
}

TEST_F(DiskCommandsTest, AddRefusesAFullTableAndAFullDisk) {
  struct Case {
    const char* name;
    std::vector<PlacedEntry> entries;
    const char* message;
  };
  std::vector<PlacedEntry> thirteen;
  for (int k = 0; k < 13; ++k) {
    EntryFields small = Cylinders(0x06, 1, 1);
    small.sectorCount = 1;
    thirteen.push_back({small, "E" + std::to_string(k)});
  }
  const Case cases[] = {
      {"thirteen entries", thirteen, "Primary partitiontable is full!"},
      {"no free cylinder",
       {{Cylinders(0x06, 0, 4), "A"}, {Cylinders(0x06, 5, 9), "B"}},
       "There is no free cylinder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessTool headless{kTenCylinders};
    MemoryDevice& plain = headless.disk;
    WritePlacedTrack(plain, c.entries, {});
    tui::HeadlessTerminal& screen = headless.terminal;
    TrackModel& model = headless.track;
    ManagerApp& tool = headless.Start();
    TrackModel before;
    tui::CommandSet commandsBefore;
    screen.Then([&] {
      before = model;
      commandsBefore = tool.EnabledCommands();
      screen.PushAlt('a');
    });
    screen.Then([&] {
      EXPECT_TRUE(screen.Find(c.message));
      EXPECT_TRUE(screen.Find("Information"));
      screen.PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      EXPECT_FALSE(screen.Find("Information"));
      screen.PushAlt('x');
    });
    ASSERT_TRUE(headless.Run());
    EXPECT_FALSE(tool.Terminating());
    EXPECT_EQ(model.CurrentMbr, before.CurrentMbr);
    EXPECT_EQ(model.Program, before.Program);
    EXPECT_EQ(Items(tool.PrimaryList).size(), c.entries.size());
    EXPECT_TRUE(tool.EnabledCommands() == commandsBefore);
  }
}

TEST_F(DiskCommandsTest, ThirteenthEntryOverADiskSignatureAsksFirst) {
  std::vector<PlacedEntry> twelve;
  for (int k = 0; k < 12; ++k) {
    EntryFields small = Cylinders(0x06, 1, 1);
    small.firstSector = 34 + 17 * static_cast<std::uint32_t>(k);
    small.sectorCount = 17;
    twelve.push_back({small, "E" + std::to_string(k)});
  }
  for (bool answerOk : {false, true}) {
    SCOPED_TRACE(answerOk ? "OK" : "Cancel");
    HeadlessTool headless{kTenCylinders};
    MemoryDevice& plain = headless.disk;
    WritePlacedTrack(plain, twelve, {});
    Store32(plain.Sector(0), kDiskSignatureOffset, 0x1234ABCD);
    tui::HeadlessTerminal& screen = headless.terminal;
    TrackModel& model = headless.track;
    ManagerApp& tool = headless.Start();
    TrackModel before;
    int calls = 0;
    screen.Then([&] {
      before = model;
      RunAddCommand(tool, [&](ToolHost&, int entry) -> std::uint8_t {
        ++calls;
        EXPECT_EQ(entry, 13);
        return tui::cmOK;
      });
    });
    screen.Then([&] {
      EXPECT_TRUE(screen.Find("Warning"));
      EXPECT_TRUE(screen.Find("disk signature"));
      screen.PushKey(answerOk ? tui::Key::Enter : tui::Key::Esc);
    });
    screen.Then([&] { screen.PushAlt('x'); });
    ASSERT_TRUE(headless.Run());
    EXPECT_FALSE(tool.Terminating());
    EXPECT_EQ(calls, answerOk ? 1 : 0);
    if (!answerOk) {
      EXPECT_EQ(model.CurrentMbr, before.CurrentMbr);
      EXPECT_EQ(Items(tool.PrimaryList).size(), 12u);
      continue;
    }
    EXPECT_EQ(Items(tool.PrimaryList).size(), 13u);
    EXPECT_EQ(ReadEntry(BootEntrySlot(model.CurrentMbr, 12)),
              EntryForRegion(kTenCylinders, {7, 9}));
    EXPECT_EQ(MenuLine(model.Program, 14)[kLineFrameLeft], kFrameBottomLeft);
    EXPECT_EQ(MenuLine(model.Program, 15)[kLineFrameLeft], 0);
  }
}

// ---- Dummy -----------------------------------------------------------------

TEST_F(DiskCommandsTest, DummyCoversTheEntriesInAFreeSlotAndEnablesSave) {
  WritePlacedTrack(disk, kThree, {});
  Start();
  MbrSector expected{};
  terminal.PushAlt('l');  // Reload first: Save disabled, so that Dummy's enabling shows
  tui::CommandSet commandsBefore;
  terminal.Then([&] {
    EXPECT_FALSE(app->CommandEnabled(cmSave));
    commandsBefore = app->EnabledCommands();
    expected = track.CurrentMbr;
    const DummyPlan plan = PlanDummy(expected, 3, kTenCylinders);
    ASSERT_EQ(plan.outcome, DummyOutcome::Placed);
    EXPECT_EQ(plan.slot, 1);
    ApplyDummy(expected, plan);
    terminal.PushAlt('d');
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("Information")) << "every entry is covered";
    EXPECT_EQ(track.CurrentMbr, expected);
    const EntryFields dummy = ReadEntry(PartitionSlot(track.CurrentMbr, 1));
    EXPECT_EQ(dummy.type, kTypeDummy);
    EXPECT_EQ(dummy.firstSector, 34u);
    EXPECT_EQ(dummy.sectorCount, 6u * 34);
    EXPECT_NE(Items(app->BootList)[0].find(" DUMMY"), std::string::npos);
    // Only Reload and Save change.
    tui::CommandSet expectedCommands = commandsBefore;
    expectedCommands.Enable(tui::CommandSet{cmReload, cmSave});
    EXPECT_TRUE(app->EnabledCommands() == expectedCommands);
    EXPECT_TRUE(app->CommandEnabled(cmSave));
    terminal.PushAlt('d');  // again: the same slot, not a second one
  });
  terminal.Then([&] {
    EXPECT_EQ(track.CurrentMbr, expected);
    terminal.PushAlt('s');
  });
  terminal.Then([&] { EXPECT_TRUE(std::ranges::equal(disk.Sector(0), expected)); });
  RunToExit();
}

TEST_F(DiskCommandsTest, DummyNamesTheEntriesItCannotProtect) {
  // The extended partition in cylinders 4-5 lies between MS-DOS and the
  // other two entries: the DUMMY covers the larger group.
  WritePlacedTrack(
      disk, {kThree[0], {Cylinders(0x07, 6, 7), "Windows NT"}, {Cylinders(0x83, 8, 9), "Linux"}},
      {{1, Cylinders(kTypeExtended, 4, 5)}});
  Start();
  terminal.PushAlt('d');
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Information"));
    EXPECT_TRUE(Shows("entry 1 (MS-DOS)"));
    EXPECT_TRUE(Shows("unprotected"));
    const EntryFields dummy = ReadEntry(PartitionSlot(track.CurrentMbr, 3));
    EXPECT_EQ(dummy.type, kTypeDummy);
    EXPECT_EQ(dummy.firstSector, 6u * 34);
    EXPECT_EQ(dummy.sectorCount, 4u * 34);
    terminal.PushKey(tui::Key::Enter);
  });
  RunToExit();
}

TEST_F(DiskCommandsTest, DummyWithoutAFreeSlotIsAnErrorAndChangesNothing) {
  WritePlacedTrack(disk, {kThree[0]},
                   {{1, Cylinders(kTypeExtended, 4, 5)},
                    {3, Cylinders(0x07, 6, 7)},
                    {4, Cylinders(0x01, 8, 9)}});
  Start();
  State before;
  terminal.Then([&] {
    before = Now();
    terminal.PushAlt('d');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Error"));
    EXPECT_TRUE(Shows("no free slot"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] { ExpectUnchanged(before); });
  RunToExit();
}

// ---- Overview --------------------------------------------------------------

// The lines that the list of the dialog on top shows, read off the screen,
// without the blanks at their ends.
std::vector<std::string> ShownListLines(const tui::HeadlessTerminal& terminal,
                                        const tui::Group& desktop) {
  const auto* dialog = dynamic_cast<const tui::Group*>(desktop.Children().back());
  EXPECT_NE(dialog, nullptr);
  if (dialog == nullptr) return {};
  for (const tui::View* view : dialog->Children()) {
    if (dynamic_cast<const tui::ListBox*>(view) == nullptr) continue;
    const tui::Rect r = view->ScreenBounds();
    std::vector<std::string> lines;
    for (int y = r.top; y < r.bottom; ++y) {
      // Behind the list's one-column margin.
      std::string line = terminal.TextAt(r.left + 1, y, r.Width() - 1);
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }
  ADD_FAILURE() << "no list in the dialog on top";
  return {};
}

// The lines after `heading`, each line that begins with exactly `indent`
// blanks joined to the one before it, as a hanging indent wrapped them.
std::vector<std::string> UnwrappedAfter(const std::vector<std::string>& lines,
                                        const std::string& heading, std::size_t indent) {
  std::vector<std::string> joined;
  auto line = std::ranges::find(lines, heading);
  EXPECT_NE(line, lines.end()) << heading;
  if (line == lines.end()) return joined;
  for (++line; line != lines.end(); ++line) {
    if (!joined.empty() && line->find_first_not_of(' ') == indent) {
      joined.back() += " " + line->substr(indent);
    } else {
      joined.push_back(*line);
    }
  }
  return joined;
}

TEST_F(DiskCommandsTest, OverviewWithoutTheBootManagerShowsThePartitionTableAndChangesNothing) {
  testing::WritePlainTrack(disk, 0x00, 0x00);
  std::vector<std::uint8_t> image = Image();
  Start();
  State before;
  terminal.Then([&] {
    before = Now();
    terminal.PushAlt('o');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Overview"));
    EXPECT_TRUE(Shows("Cylinders 0 to 9, 2 heads, 17 sectors per track"));
    EXPECT_TRUE(Shows("B 1 06 BIGDOS"));
    EXPECT_TRUE(Shows("B 2 05 EXTENDED"));
    EXPECT_FALSE(Shows("P 1")) << "no boot manager, no entries";
    EXPECT_TRUE(Shows("No warnings."));
    // The dialog keeps to the desktop, clear of the status line.
    const tui::Rect bounds = app->Desktop().Children().back()->ScreenBounds();
    EXPECT_LE(bounds.bottom, 24);
    EXPECT_LE(bounds.right, 80);
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_FALSE(Shows("sectors per track"));
    ExpectUnchanged(before);
  });
  RunToExit();
  EXPECT_EQ(Image(), image);
}

// The menu beside a foreign sector 1: the notice at start-up, and the
// overview's warnings say it again; no entries are decoded from that sector.
TEST_F(DiskCommandsTest, OverviewOfAnInterruptedInstallationSaysSo) {
  testing::WritePlainTrack(disk, 0xB8, 0x03);
  Start();
  terminal.Then([&] {
    EXPECT_TRUE(Shows("An earlier installation did not"));
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] { terminal.PushAlt('o'); });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Warnings:"));
    EXPECT_TRUE(Shows("  An earlier installation did not finish: sector 1 holds another master"));
    EXPECT_TRUE(Shows("    boot record. Install writes the boot manager again; nothing else"))
        << "the words wrap within the list";
    EXPECT_FALSE(Shows("P 1")) << "no entries";
    terminal.PushKey(tui::Key::Enter);
  });
  RunToExit();
}

TEST_F(DiskCommandsTest, OverviewScrollsToItsWarnings) {
  // Thirteen entries on the same cylinder: more lines than rows, and
  // overlaps among all of them.
  std::vector<PlacedEntry> thirteen;
  for (int k = 0; k < 13; ++k) thirteen.push_back({Cylinders(0x06, 2, 2), "E" + std::to_string(k)});
  WritePlacedTrack(disk, thirteen, kExtendedAtTheEnd);
  Start();
  terminal.PushAlt('o');
  terminal.Then([&] {
    EXPECT_TRUE(Shows("A  P 1"));
    EXPECT_FALSE(Shows("Warnings:"));
    EXPECT_TRUE(Shows("!!")) << "the overlapping entries stand out in the bar";
    terminal.PushKey(tui::Key::End);
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("Entry 12 and entry 13 share sectors 68 to 101"));
    EXPECT_FALSE(Shows("A  P 1"));
    terminal.PushKey(tui::Key::Esc);
  });
  terminal.Then([&] { EXPECT_FALSE(Shows("sectors per track")); });
  RunToExit();
}

TEST_F(DiskCommandsTest, OverviewTellsWhichEntryIsNotReadByItsStartFields) {
  // Thirteen entries of 20 sectors side by side; only the last one's start
  // fields were written for 255 heads, as Linux partitioners write them: the
  // same sector by arithmetic, but head 16 of a BIOS with two. It boots, by
  // its linear start, and is named all the same.
  constexpr DiskGeometry manyHeads{.MaxCylinder = 1023, .MaxHead = 254, .MaxSector = 17};
  std::vector<PlacedEntry> thirteen;
  for (std::uint32_t k = 0; k < 13; ++k) {
    EntryFields fields{.bootFlag = kActiveFlag, .type = 0x06};
    fields.firstSector = 34 + 20 * k;
    fields.sectorCount = 20;
    fields.first = EntryChsOfLinear(kTenCylinders, fields.firstSector);
    fields.last = EntryChsOfLinear(kTenCylinders, EntryEnd(fields) - 1);
    thirteen.push_back({fields, "E" + std::to_string(k + 1)});
  }
  thirteen.back().fields.first = EntryChsOfLinear(manyHeads, thirteen.back().fields.firstSector);
  WritePlacedTrack(disk, thirteen, {});
  Start();
  terminal.PushAlt('o');
  terminal.Then([&] { terminal.PushKey(tui::Key::End); });
  terminal.Then([&] {
    // Wider than the list: it goes on under its first line, and reads back
    // whole.
    EXPECT_EQ(UnwrappedAfter(ShownListLines(terminal, app->Desktop()), "Warnings:", 4),
              (std::vector<std::string>{
                  "  Entry 13: first C/H/S 0/16/3, but its first sector 274 is 8/0/3",
                  "  Entry 13: CHS fields not addressable by the BIOS: read by linear start"}))
        << "an entry whose fields agree is read by them";
    terminal.PushKey(tui::Key::Esc);
  });
  RunToExit();
}

TEST_F(DiskCommandsTest, OverviewShowsWholeMenuNamesBesideTheWidestCylinderHeadSector) {
  // A partition beyond cylinder 1023, as partitioning tools write it, with
  // a name of the full 40 characters; two names that differ only at the end.
  const std::string longName = "Windows 98 SE with the office suite (de)";
  ASSERT_EQ(longName.size(), 40u);
  EntryFields beyond{.type = 0x07,
                     .first = {1023, 254, 63},
                     .last = {1023, 254, 63},
                     .firstSector = 16450560,
                     .sectorCount = 4096575};
  WritePlacedTrack(
      disk,
      {{beyond, longName}, {Cylinders(0x06, 1, 2), "Win 95"}, {Cylinders(0x06, 3, 4), "Win 98"}},
      {});
  Start();
  terminal.PushAlt('o');
  terminal.Then([&] {
    const std::vector<std::string> lines = ShownListLines(terminal, app->Desktop());
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{
                  "A  P 1 07 HPFS/NTFS 1023/254/63 1023/254/63 16450560 4096575 2000 MB",
                  "       \"" + longName + "\"",
                  "B  P 2 06 BIGDOS    1/0/1       2/1/17            34      68   34 KB",
                  "       \"Win 95\"",
                  "C  P 3 06 BIGDOS    3/0/1       4/1/17           102      68   34 KB",
                  "       \"Win 98\"",
              }));
    const std::vector<std::string> warnings = UnwrappedAfter(lines, "Warnings:", 4);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "  Entry 1: beyond CHS reach: boots only with the BIOS disk extensions");
    // The legend tells every mark of the bar and the rows, in the glyphs
    // the bar is drawn with.
    EXPECT_TRUE(
        Shows("A-M, P: entry of the Primary partitiontable  1-4, B: slot of the Boottable"));
    // (Find takes no control-range glyphs, such as the triangle's.)
    bool legend = false;
    for (int y = 0; y < tui::kScreenHeight; ++y)
      legend |= terminal.RowText(y).find("\u00B7: free  !: overlap  \u25B2, *: booted last") !=
                std::string::npos;
    EXPECT_TRUE(legend);
    terminal.PushKey(tui::Key::Esc);
  });
  RunToExit();
}

// ---- a drive whose parameters could not be read ------------------------

TEST_F(DiskCommandsTest, WithoutAGeometryAddFindsNoRoomAndOverviewStillDrawsTheTables) {
  WritePlacedTrack(disk, kThree, kExtendedAtTheEnd);
  faults.SetDriveParameters(DriveParameterRegisters{.status = 0x01, .ch = 0, .cl = 0, .dh = 0});
  Start();
  terminal.Then([&] {
    EXPECT_EQ(geometry.MaxSector, 0);
    terminal.PushAlt('a');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("There is no free cylinder"));
    terminal.PushKey(tui::Key::Enter);
    terminal.PushAlt('o');
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows("0 sectors per track"));
    EXPECT_TRUE(Shows("A  P 1 06 BIGDOS"));
    EXPECT_TRUE(Shows("No warnings.")) << "entries that overlap nothing, and no CHS to check";
    terminal.PushKey(tui::Key::Esc);
  });
  RunToExit();
  EXPECT_EQ(Items(app->PrimaryList).size(), 3u);
}

}  // namespace
}  // namespace torvik
