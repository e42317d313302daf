// An installation stopped between its two transfers leaves the new menu
// beside the old sector 1. The tool started again on that disk says so,
// treats it as a disk without the boot manager, and a second Install keeps
// every partition.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "shared_ui/commands.h"
#include "app/listing.h"
#include "boot/boot_images.h"
#include "install/installation_write.h"
#include "install/menu_program.h"
#include "install/new_mbr.h"
#include "disk_format/partition_entry.h"
#include "tests/disk/power_cut_device.h"
#include "tests/install/ui/install_dialog_fixture.h"

namespace torvik::testing {
namespace {

// The first two leave the new menu on the disk beside the old sector 1. The third is the
// counter-case, where the old sectors are back and no notice may appear.
enum class Stop {
  PowerCutBetweenTransfers,  // sectors 2 to 4 landed, then the power went
  FlushFailedNotPutBack,     // sectors 2 to 4 landed, their flush failed, putting back failed
  FlushFailedPutBack,        // the same, but putting back succeeded
};

class InterruptedInstallTest : public InstallDialogTest {
 protected:
  // The first installation, taking all four slots, stopped as `stop` says.
  void InstallAndStop(Stop stop) {
    // The old sector 1 and the old program sectors are read before any write, because
    // WriteInstallation is handed both as the earlier contents.
    MbrSector before;
    std::ranges::copy(disk.Sector(0), before.begin());
    ProgramSectors previous;
    std::copy_n(disk.Bytes().begin() + kSectorSize, kProgramSize, previous.begin());
    const std::vector<int> slots = {1, 2, 3, 4};
    MbrSector mbr{};
    // The new sector 1 comes first, since BuildMenuProgram takes it as input.
    BuildNewMbr(MbrLoader, before, slots, mbr);
    ProgramSectors program{};
    BuildMenuProgram(BootMenuProgram, mbr, program);
    if (stop == Stop::PowerCutBetweenTransfers) {
      // The device lets through as many sectors as the program has, so the power goes before
      // sector 1 is written.
      PowerCutDevice cut(disk, kProgramSectorCount);
      EXPECT_FALSE(WriteInstallation(cut, mbr, program, before, previous).Succeeded());
      return;
    }
    FaultInjectingDevice failing(disk);
    FaultRule flush;  // the first write lands and fails
    flush.match.ordinal = 0;
    flush.passThrough = true;
    failing.AddFault(flush);
    if (stop == Stop::FlushFailedNotPutBack) {
      FaultRule putBack;
      // Ordinals count from 0, so this is the second write, the one that puts the old sectors
      // back. Without passThrough it fails and does not land.
      putBack.match.ordinal = 1;
      failing.AddFault(putBack);
    }
    EXPECT_FALSE(WriteInstallation(failing, mbr, program, before, previous).Succeeded());
  }
};

TEST_F(InterruptedInstallTest, TheNoticeABareDiskWindowAndASecondInstallKeepingEveryPartition) {
  for (const Stop stop :
       {Stop::PowerCutBetweenTransfers, Stop::FlushFailedNotPutBack, Stop::FlushFailedPutBack}) {
    SCOPED_TRACE(static_cast<int>(stop));
    // Four different types fill all four slots, so a lost or swapped partition shows in the final
    // comparison.
    const std::vector<std::uint8_t> types = {0x06, 0x07, 0x0B, 0x83};
    WritePlainDisk(disk, types);
    // Kept from before the first installation, as the reference for what the second one must
    // preserve.
    MbrSector original;
    std::ranges::copy(disk.Sector(0), original.begin());
    InstallAndStop(stop);
    const bool interrupted = stop != Stop::FlushFailedPutBack;
    // Sector(1) counts from 0 and is sector 2, where the menu program begins.
    EXPECT_EQ(disk.Sector(1)[0] == kInstalledSignature0, interrupted)
        << "a failed flush of sectors 2 to 4 puts them back";

    // The listing is checked on the raw disk before the tool starts, so both ways of reporting
    // must agree.
    const ListingRead listed = ReadListing(disk);
    EXPECT_FALSE(listed.Listing.Installed);
    EXPECT_EQ(listed.Listing.InterruptedInstallation, interrupted);
    EXPECT_TRUE(listed.Listing.Entries.empty());
    EXPECT_EQ(ListingText(listed.Listing, "d").find("An earlier installation did not finish") !=
                  std::string::npos,
              interrupted);

    Start();
    terminal.Then([&] {
      EXPECT_EQ(Shows("An earlier installation did not"), interrupted);
      // Enter closes the notice; when there is none, the key would go to the main window.
      if (interrupted) terminal.PushKey(tui::Key::Enter);
    });
    terminal.Then([&] {
      EXPECT_FALSE(Shows("An earlier installation did not"));
      EXPECT_EQ(Items(app->PrimaryList).size(), 0u) << "no entries decoded from the old loader";
      EXPECT_FALSE(app->CommandEnabled(cmAdd));
      EXPECT_FALSE(app->CommandEnabled(cmDeinstall));
      EXPECT_TRUE(app->CommandEnabled(cmInstall));
      OpenInstall();
    });
    terminal.Then([&] {
      ASSERT_NE(Dialog(), nullptr);
      EXPECT_EQ(Items(Dialog()->OldTableList).size(), 4u) << "the old sector 1's four slots";
      // Each move takes the top row and the rest slide up, so slots 1 to 4 become entries in that
      // order. The comparison at the end relies on it.
      MoveRows({0, 0, 0, 0});
      terminal.PushClick(kCheckBoxX, kCheckBoxY);  // no saved file
      terminal.PushChar('o');
    });
    terminal.Then([&] {
      EXPECT_TRUE(Shows("Activate Boot-Manager now?")) << "no warning on this disk";
      terminal.PushChar('y');
    });
    EXPECT_TRUE(QuitAfterSteps(terminal, *app, [&] { EXPECT_TRUE(app->Installed()); }));

    MbrSector now;
    // Read from the disk again, so the checks see what was written and not what the tool holds in
    // memory.
    std::ranges::copy(disk.Sector(0), now.begin());
    ProgramSectors program;
    std::copy_n(disk.Bytes().begin() + kSectorSize, kProgramSize, program.begin());
    EXPECT_TRUE(IsInstalled(now, program));
    for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
      SCOPED_TRACE("slot " + std::to_string(slot));
      const EntryFields was = ReadEntry(PartitionSlot(original, slot));
      // Partition slots count from 1 and entry slots from 0: slot 4 is compared with entry slot 3.
      const EntryFields entry = ReadEntry(BootEntrySlot(now, slot - 1));
      // Type, start and length identify the partition; other bytes, such as the boot flag, are
      // left out of the comparison.
      EXPECT_EQ(entry.type, was.type);
      EXPECT_EQ(entry.firstSector, was.firstSector);
      EXPECT_EQ(entry.sectorCount, was.sectorCount);
    }
    // The next round rewrites the same disk, so the tool of this round has to be gone first.
    app.reset();
  }
}

}  // namespace
}  // namespace torvik::testing
