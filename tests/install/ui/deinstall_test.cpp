// Deinstallation headless: keys into the real ManagerApp, each box checked on
// the screen, and the disk compared sector by sector afterwards.

#include "install/ui/deinstall.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "shared_ui/command_states.h"
#include "shared_ui/commands.h"
#include "app/manager_app.h"
#include "tests/doubles/fault_device.h"
#include "disk_format/bytes.h"
#include "install/saved_boot_sector.h"
#include "shared_ui/deinstall_texts.h"
#include "tests/track_fixture.h"
#include "tests/install/deinstalled_image.h"
#include "tests/install/ui/headless_tool_fixture.h"
#include "tui/history_store.h"
#include "tui/terminal/headless_terminal.h"
#include "tests/headless_tool.h"
#include "tests/box_text.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

using testing::BoxText;
using testing::ShownInBox;

using testing::HeadlessTool;

namespace fs = std::filesystem;
using testing::DeinstalledImage;
using testing::ExpectSameSectors;
using testing::FixtureEntry;
using testing::kSmallDisk;
using testing::QuitAfterSteps;

// These texts are looked for on the drawn screen, so a change of wording, case or punctuation in
// the tool makes the steps below fail. The blanks around the dialog title are part of what is
// searched.
constexpr const char* kFirstQuestion = "Deinstalling TORVIK? Are You SURE?";
constexpr const char* kConfirmation = "Click \"YES\" to write bootsector!";
constexpr const char* kFileDialogTitle = " Enter name of saved bootsector ";
// A fragment of the warning about partitions that would drop out.
constexpr const char* kVanishingFragment = "partitions. Writing it drops";

// Type, sector count and menu name of each boot entry. OriginalSector repeats the types and
// counts, and that is how the tool finds each partition again in the saved table. A change here
// has to be made there as well.
const std::vector<FixtureEntry> kThreeEntries = {
    {0x06, 2000, "MS-DOS 6.22"}, {0x07, 4000, "Windows NT"}, {0x83, 8000, "Linux"}};

// The boot sector that was on the fixture's disk before the installation:
// other loader code, and the three entries back in the partition table
// beside the partition that stayed there.
MbrSector OriginalSector(bool withLinux = true) {
  MbrSector mbr{};
  // The loader area cycles through 0x90 to 0x94, so that a sector restored at the wrong offset
  // differs from the expected one.
  for (std::size_t i = 0; i < kLoaderAreaSize; ++i)
    mbr[i] = static_cast<std::uint8_t>(0x90 + i % 5);
  // Type and sector count are set and nothing else. The first sector stays 0 from the zeroed
  // array, as the fixture's entries are also reported "at sector 0".
  auto put = [&](int slot, std::uint8_t type, std::uint32_t count) {
    auto entry = PartitionSlot(mbr, slot);
    entry[kEntryType] = type;
    Store32(entry, kEntrySectorCount, count);
  };
  put(1, 0x06, 40);  // the slot the fixture keeps in the table
  put(2, 0x06, 2000);
  put(3, 0x07, 4000);
  // Without this entry slot 4 stays zero, and boot entry 3 becomes a partition that would drop out
  // when the sector is written.
  if (withLinux) put(4, 0x83, 8000);
  mbr[kSignatureOffset] = kBootSignature0;
  mbr[kSignatureOffset + 1] = kBootSignature1;
  return mbr;
}

// A path may be wrapped anywhere: the box text and the phrase are compared
// without their blanks.
bool ShownInBoxWrapped(const tui::HeadlessTerminal& screen, std::string_view phrase) {
  // Both sides are stripped alike, so a phrase that holds blanks of its own still matches. Wrong
  // spacing in the box goes unnoticed here.
  auto squeezed = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (c != ' ') out += c;
    return out;
  };
  return squeezed(BoxText(screen)).find(squeezed(phrase)) != std::string::npos;
}

// Gives each test a temporary folder for the saved sector and a disk with the boot manager and
// kThreeEntries installed. Tests with one run use the inherited disk, terminal and Start. Tests
// that loop over cases build their own HeadlessTool for each case and take just the saved file
// from here.
class DeinstallTest : public testing::HeadlessToolTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    savedPath = (dir / kSavedBootSectorName).string();
    // The first test compares the history with an exact list, so entries from an earlier test in
    // the same process must be gone.
    tui::HistoryClearAll();
    // Every sector from 5 on tells where it lies, so that a stray write shows.
    auto bytes = disk.Bytes();
    // Sector number and offset both go into the value. Byte 2048, the first of sector 5, gets 4 *
    // 3 + 2048 % 13 + 1 = 12 + 7 + 1 = 20.
    for (std::size_t i = 4 * kSectorSize; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(i / kSectorSize * 3 + i % 13 + 1);
    // The track is written after the fill, so that its own bytes lie on top of the pattern.
    testing::WriteInstalledTrack(disk, kThreeEntries);
  }
  void TearDown() override {
    // Empty unless a test changed the working directory. TearDown runs before the members are
    // destroyed, so the process has left the temporary folder by the time that object goes.
    if (!oldDirectory.empty()) fs::current_path(oldDirectory);
  }

  void WriteSaved(std::span<const std::uint8_t> bytes) { testing::WriteFile(savedPath, bytes); }
  void Start() {
    // The expected image is built from this copy, so a test has to finish its own changes to the
    // disk before it calls Start.
    before = Image();
    HeadlessToolTest::Start();
  }
  // True when the tool ended through its quit command after the closing box
  // of CloseTheReport, the last step: not by running out of scripted input,
  // and not early with steps left unused.
  bool Run() { return HeadlessToolTest::Run() && reportClosed; }
  bool BoxShows(std::string_view phrase) const { return ShownInBox(terminal, phrase); }
  bool OnlyReads() const {
    // Also true while the log is still empty. A single write anywhere in the log turns it false.
    return std::ranges::all_of(faults.Calls(),
                               [](const TransferCall& c) { return c.op == TransferOp::Read; });
  }

  // DeInstall, Yes to the first question, the saved file's full path into
  // the file dialog: the next step sees what follows the file dialog.
  void AnswerUpToTheFile(const std::string& path) {
    terminal.Then([this] { terminal.PushAlt('t'); });
    terminal.Then([this] {
      EXPECT_TRUE(Shows(kFirstQuestion));
      EXPECT_TRUE(Shows("Warning"));
      terminal.PushChar('y');
    });
    // The path is copied into the step, because the step runs long after this call has returned
    // and a reference might no longer be valid.
    terminal.Then([this, path] {
      EXPECT_TRUE(Shows(kFileDialogTitle));
      terminal.PushText(path).PushKey(tui::Key::Enter);
    });
  }
  // Yes to the confirmation, which must be the box on the screen.
  void Confirm() {
    terminal.Then([this] {
      EXPECT_TRUE(Shows(kConfirmation));
      EXPECT_TRUE(Shows("Confirm"));
      // This helper fits saved tables that lack no partition. Otherwise the warning comes first
      // and needs an Enter of its own before the confirmation appears.
      EXPECT_FALSE(BoxShows(kVanishingFragment));
      terminal.PushChar('y');
    });
  }
  // The closing box, then OK: the tool ends by itself.
  void CloseTheReport(std::vector<std::string> extraTexts = {}) {
    // The texts are copied for the same reason as the path above: the step outlives the parameter.
    terminal.Then([this, extraTexts] {
      EXPECT_TRUE(Shows(kDeinstalledText));
      EXPECT_TRUE(Shows("Information"));
      for (const std::string& text : extraTexts) EXPECT_TRUE(BoxShows(text)) << BoxText(terminal);
      // Run returns this flag together with the result of the base class, so a run that ends
      // before this box appears counts as failed.
      reportClosed = true;
      terminal.PushKey(tui::Key::Enter);
    });
  }

  // dir is initialised from folder.path, so folder has to stay declared before it.
  const testing::TempFolder folder;
  const fs::path dir = folder.path;
  std::string savedPath;
  fs::path oldDirectory;
  std::vector<std::uint8_t> before;
  bool reportClosed = false;
};

// Takes the default at each box by pressing Enter alone, then checks three results: the whole
// disk, the history and the order of the writes.
TEST_F(DeinstallTest, OfferedNameConfirmedTwiceRestoresSectorOneClearsTwoToFiveAndEnds) {
  const MbrSector original = OriginalSector();
  WriteSaved(original);
  // The name offered is "BOOTSECT.ORG" in the working directory.
  oldDirectory = fs::current_path();
  // The old directory is noted before the change, so that TearDown can go back even when an
  // assertion ends the test early.
  fs::current_path(dir);
  Start();
  terminal.PushAlt('t');
  terminal.Then([&] {
    EXPECT_TRUE(Shows(kFirstQuestion));
    terminal.PushKey(tui::Key::Enter);  // Yes is the default
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows(kFileDialogTitle));
    EXPECT_TRUE(Shows("Name"));
    EXPECT_TRUE(Shows("Open"));
    const auto name = terminal.Find("BOOTSECT.ORG");
    // A failed ASSERT leaves this step alone, not the test. The Enter is then not pushed, and the
    // run fails for want of its later steps.
    ASSERT_TRUE(name);
    EXPECT_TRUE(OnlyReads()) << "nothing is written before the confirmation";
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows(kConfirmation));
    // Just the bare name was offered, yet the box has to give the full path, so that the user sees
    // which folder the file comes from.
    EXPECT_TRUE(ShownInBoxWrapped(terminal, "From " + savedPath)) << BoxText(terminal);
    EXPECT_FALSE(BoxShows(kVanishingFragment)) << "every partition is in the saved table";
    EXPECT_TRUE(OnlyReads());
    terminal.PushKey(tui::Key::Enter);
  });
  CloseTheReport();
  EXPECT_TRUE(Run()) << "the tool ends after the closing box";
  ExpectSameSectors(Image(), DeinstalledImage(before, original));
  EXPECT_EQ(tui::HistoryEntries(kBootSectorHistoryId), (std::vector<std::string>{savedPath}))
      << "the history keeps the file taken by its full path";
  // Sector 1 first, then sectors 2, 3, 4 and 5, one at a time.
  std::vector<std::pair<int, int>> writes;
  // Reads are left out; what remains is one pair of sector byte and sector count for each write,
  // in the order they reached the disk.
  for (const TransferCall& c : faults.Calls())
    if (c.op == TransferOp::Write) writes.emplace_back(c.sectorByte, c.count);
  // The order matters: with sector 1 first, a failure there can stop the deinstallation while
  // sectors 2 to 5 are still whole.
  EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

TEST_F(DeinstallTest, OfALongerFileOnlyTheFirst512BytesAreWritten) {
  // The second half stays 0xE7. If more than one sector were taken from the file, these bytes
  // would show up in the comparison of the disk.
  std::vector<std::uint8_t> file(1024, 0xE7);
  const MbrSector original = OriginalSector();
  std::ranges::copy(original, file.begin());
  WriteSaved(file);
  Start();
  AnswerUpToTheFile(savedPath);
  Confirm();
  CloseTheReport();
  EXPECT_TRUE(Run());
  ExpectSameSectors(Image(), DeinstalledImage(before, original));
}

TEST_F(DeinstallTest, AFileThatIsNoBootSectorIsRefusedAndTheToolGoesOn) {
  // With its last two bytes exchanged the sector ends in AA 55, and the error text quotes them in
  // the order they have in the file.
  MbrSector swapped = OriginalSector();
  std::swap(swapped[kSignatureOffset], swapped[kSignatureOffset + 1]);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty with `exists` false: no file at all
    bool exists;
    const char* reason;
  };
  // The file of 511 bytes has the wrong signature as well, but the expected reason is its length:
  // the size is judged before the signature.
  const Case cases[] = {
      {"swapped signature", {swapped.begin(), swapped.end()}, true, "it ends in AA 55"},
      {"empty file", {}, true, "it holds only 0 bytes"},
      {"one byte short", {swapped.begin(), swapped.end() - 1}, true, "it holds only 511 bytes"},
      {"a name without a file", {}, false, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new tool and disk, so that no state passes from one to the next. The disk
    // and terminal of the fixture stay unused here.
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    testing::WriteInstalledTrack(plain, kThreeEntries);
    const std::vector<std::uint8_t> image(plain.Bytes().begin(), plain.Bytes().end());
    // Removes the file of the case before; the last case needs the name to lead nowhere. On the
    // first pass there is nothing to remove, which is no error.
    fs::remove(savedPath);
    if (c.exists) WriteSaved(c.bytes);
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    tui::CommandSet commandsBefore;
    // The commands are noted before Alt-T is handled, since the comparison at the end is with the
    // state before the deinstallation began. All the answers can be queued at once because no box
    // in between is examined.
    screen.Then([&] {
      commandsBefore = tool.EnabledCommands();
      screen.PushAlt('t').PushChar('y').PushText(savedPath).PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      EXPECT_TRUE(screen.Find(kNotValidBootSectorText));
      EXPECT_TRUE(screen.Find("Error"));
      EXPECT_TRUE(ShownInBoxWrapped(screen, savedPath + ": " + c.reason)) << BoxText(screen);
      screen.PushKey(tui::Key::Enter);
    });
    EXPECT_TRUE(QuitAfterSteps(headless, [&] {
      EXPECT_FALSE(screen.Find(kNotValidBootSectorText));
      EXPECT_FALSE(screen.Find(kConfirmation));
      EXPECT_TRUE(screen.Find("Primary partitiontable"));
      // A refusal must not leave commands switched on or off: the set has to be the one from
      // before the dialog.
      EXPECT_TRUE(tool.EnabledCommands() == commandsBefore);
    })) << "ended by Alt-X after the error, every step used";
    EXPECT_TRUE(std::ranges::equal(plain.Bytes(), image));
  }
}

TEST_F(DeinstallTest, AnythingButYesAtEitherQuestionOrCancelInTheFileDialogWritesNothing) {
  // One file serves all the cases, since the tool reads it and does not change it.
  WriteSaved(OriginalSector());
  struct Case {
    const char* name;
    int stage;  // 1: first question, 2: file dialog, 3: confirmation
    tui::Key key;
    char letter;  // used when key is Key::None
  };
  const Case cases[] = {
      {"No to the first question", 1, tui::Key::None, 'n'},
      {"Esc at the first question", 1, tui::Key::Esc, 0},
      {"Cancel in the file dialog", 2, tui::Key::Esc, 0},
      {"No to the confirmation", 3, tui::Key::None, 'n'},
      {"Esc at the confirmation", 3, tui::Key::Esc, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    testing::WriteInstalledTrack(plain, kThreeEntries);
    const std::vector<std::uint8_t> image(plain.Bytes().begin(), plain.Bytes().end());
    FaultInjectingDevice& log = headless.faults;
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    tui::CommandSet commandsBefore;
    // Each case gives its answer as a letter or as a special key; Key::None selects the letter.
    auto answer = [&] {
      if (c.key == tui::Key::None) {
        screen.PushChar(c.letter);
      } else {
        screen.PushKey(c.key);
      }
    };
    screen.Then([&] {
      commandsBefore = tool.EnabledCommands();
      screen.PushAlt('t');
    });
    screen.Then([&] {
      ASSERT_TRUE(screen.Find(kFirstQuestion));
      // The return keeps the 'y' below from being pushed after the refusal.
      if (c.stage == 1) return answer();
      screen.PushChar('y');
    });
    // Steps are queued just for the boxes that will appear. A case of stage 2 gets the first
    // question and the file dialog; a step for the confirmation would find no such box, and the
    // final check wants every step used.
    if (c.stage >= 2) {
      screen.Then([&] {
        ASSERT_TRUE(screen.Find(kFileDialogTitle));
        if (c.stage == 2) return answer();
        screen.PushText(savedPath).PushKey(tui::Key::Enter);
      });
    }
    if (c.stage == 3) {
      screen.Then([&] {
        ASSERT_TRUE(screen.Find(kConfirmation));
        answer();
      });
    }
    EXPECT_TRUE(QuitAfterSteps(headless, [&] {
      EXPECT_FALSE(screen.Find(kFirstQuestion));
      EXPECT_FALSE(screen.Find(kFileDialogTitle));
      EXPECT_FALSE(screen.Find(kConfirmation));
      EXPECT_TRUE(tool.EnabledCommands() == commandsBefore);
    })) << "ended by Alt-X, every step used";
    // Equal bytes alone would not reveal a write that puts back what was there, so the log is
    // checked for writes too.
    EXPECT_TRUE(std::ranges::equal(plain.Bytes(), image));
    for (const TransferCall& call : log.Calls()) EXPECT_EQ(call.op, TransferOp::Read);
  }
}

TEST_F(DeinstallTest, ADiskWithoutTheBootManagerIsClearedAllTheSame) {
  // As left by an install dialog that closed without installing: no boot
  // manager on the disk, and DeInstall enabled by the dialog's closing.
  testing::WritePlainTrack(disk, 0x00, 0x00);
  // Fills sectors 2 to 4 with values from 1 to 7. None is zero, so a sector that was not cleared
  // stands out.
  for (std::size_t i = kSectorSize; i < 4 * kSectorSize; ++i)
    disk.Bytes()[i] = static_cast<std::uint8_t>(i % 7 + 1);
  MbrSector original = OriginalSector();
  // The plain track's partitions, so that nothing would drop out.
  std::ranges::copy(disk.Sector(0).subspan(kPartitionTableOffset, 4 * kPartitionEntrySize),
                    original.begin() + kPartitionTableOffset);
  WriteSaved(original);
  Start();
  terminal.Then([&] {
    // The command is still disabled when this step runs, and Alt-T follows in the next one. The
    // direct call of ApplyCommandStates puts the commands into the state they have after an
    // install dialog has closed.
    EXPECT_FALSE(app->Installed());
    EXPECT_FALSE(app->CommandEnabled(cmDeinstall));
    ApplyCommandStates(*app, CommandMoment::InstallClosed, app->PrimaryEmpty());
    EXPECT_TRUE(app->CommandEnabled(cmDeinstall));
  });
  AnswerUpToTheFile(savedPath);
  Confirm();
  CloseTheReport();
  EXPECT_TRUE(Run());
  ExpectSameSectors(Image(), DeinstalledImage(before, original));
}

TEST_F(DeinstallTest, AFailedWriteOfSectorOneClearsNothingAndTheToolGoesOn) {
  struct Case {
    const char* name;
    bool readOnly;
    const char* status;
  };
  // Both cases fail at the same write, once through an injected fault and once through the disk
  // itself. They differ in the status shown to the user.
  for (const Case c : {Case{"the write fails", false, "sector not found (04h)"},
                       Case{"a read-only disk", true, "write protected (03h)"}}) {
    SCOPED_TRACE(c.name);
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    testing::WriteInstalledTrack(plain, kThreeEntries);
    const std::vector<std::uint8_t> image(plain.Bytes().begin(), plain.Bytes().end());
    FaultInjectingDevice& failing = headless.faults;
    if (c.readOnly) {
      // Set after the track and the comparison image are done, so that preparing the disk is not
      // itself refused.
      plain.SetReadOnly(true);
    } else {
      // The fault matches each write to sector 1, so repeating the write does not help and every
      // attempt fails.
      failing.AddFault({.match = {.op = TransferOp::Write, .sectorByte = 1}});
    }
    WriteSaved(OriginalSector());
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start({.readOnly = c.readOnly});
    // This Enter has to come before Alt-T, or the notice would still be open and take the keys
    // meant for the deinstallation.
    if (c.readOnly) screen.PushKey(tui::Key::Enter);  // the notice of the read-only disk
    screen.PushAlt('t').PushChar('y').PushText(savedPath).PushKey(tui::Key::Enter);
    screen.Then([&] {
      ASSERT_TRUE(screen.Find(kConfirmation));
      screen.PushChar('y');
    });
    screen.Then([&] {
      EXPECT_TRUE(ShownInBox(
          screen, std::string("Writing sector 1 failed: ") + c.status + ". Nothing was cleared"))
          << BoxText(screen);
      EXPECT_TRUE(screen.Find("Error"));
      EXPECT_FALSE(screen.Find(kDeinstalledText));
      screen.PushKey(tui::Key::Enter);
    });
    EXPECT_TRUE(QuitAfterSteps(headless, [&] {
      EXPECT_TRUE(screen.Find("Primary partitiontable")) << "the tool goes on";
      EXPECT_TRUE(tool.CommandEnabled(cmDeinstall)) << "and may try again";
    })) << "ended by Alt-X, every step used";
    EXPECT_TRUE(std::ranges::equal(plain.Bytes(), image));
    // The log lies above the memory disk, so attempts that the read-only disk refuses are counted
    // like the injected failures.
    std::size_t writes = 0;
    for (const TransferCall& call : failing.Calls()) {
      if (call.op != TransferOp::Write) continue;
      ++writes;
      EXPECT_EQ(call.sectorByte, 1) << "no sector behind the loader is touched";
    }
    EXPECT_EQ(writes, static_cast<std::size_t>(kTransferAttempts)) << "five attempts at sector 1";
  }
}

TEST_F(DeinstallTest, AFailedClearingIsNamedInTheClosingBoxAndTheOthersAreCleared) {
  const MbrSector original = OriginalSector();
  WriteSaved(original);
  // Sector 3 alone fails, while sector 1 and the other sectors to be cleared can be written. The
  // status is the one the closing box shows as CCh.
  faults.AddFault(
      {.match = {.op = TransferOp::Write, .sectorByte = 3}, .status = BiosStatus::kWriteFailed});
  Start();
  AnswerUpToTheFile(savedPath);
  Confirm();
  CloseTheReport({"Clearing sector 3 failed", "(CCh)"});
  EXPECT_TRUE(Run()) << "sector 1 is restored: the tool ends as after any deinstallation";
  // The {3} takes sector 3 out of the expected clearing, so it must still hold its bytes from
  // before.
  ExpectSameSectors(Image(), DeinstalledImage(before, original, true, {3}));
}

TEST_F(DeinstallTest, PartitionsTheSavedTableLacksAreShownBeforeTheConfirmation) {
  struct Case {
    const char* name;
    char confirmation;
  };
  for (const Case c : {Case{"then written", 'y'}, Case{"then not written", 'n'}}) {
    SCOPED_TRACE(c.name);
    // The saved table lacks the Linux partition, while the disk still lists it as boot entry 3.
    const MbrSector withoutLinux = OriginalSector(false);
    WriteSaved(withoutLinux);
    HeadlessTool headless{kSmallDisk};
    MemoryDevice& plain = headless.disk;
    testing::WriteInstalledTrack(plain, kThreeEntries);
    const std::vector<std::uint8_t> image(plain.Bytes().begin(), plain.Bytes().end());
    tui::HeadlessTerminal& screen = headless.terminal;
    ManagerApp& tool = headless.Start();
    // The two cases end differently: after 'y' the tool ends by itself, after 'n' it needs Alt-X.
    // This flag shows for both that the script got to its last step.
    bool lastStepRan = false;
    screen.PushAlt('t').PushChar('y').PushText(savedPath).PushKey(tui::Key::Enter);
    screen.Then([&] {
      EXPECT_TRUE(screen.Find("Warning"));
      EXPECT_TRUE(ShownInBox(screen, kVanishingFragment)) << BoxText(screen);
      EXPECT_TRUE(ShownInBox(screen, "although their data stays on the disk")) << BoxText(screen);
      // 8000 sectors of 512 bytes are 4000 KB. Type 83h has no name in the tool's list and appears
      // as UNKNOWN.
      EXPECT_TRUE(ShownInBox(screen, "disk: Boot entry 3 (Linux): UNKNOWN, 4000 KB at sector 0"))
          << BoxText(screen);
      EXPECT_FALSE(ShownInBox(screen, "Boot entry 2")) << "only the missing partition is listed";
      // The partition in slot 1 is in the saved table too, so it must not be reported as lost.
      EXPECT_FALSE(ShownInBox(screen, "Boottable slot"));
      EXPECT_FALSE(screen.Find(kConfirmation)) << "the warning comes first";
      screen.PushKey(tui::Key::Enter);
    });
    screen.Then([&] {
      EXPECT_FALSE(ShownInBox(screen, kVanishingFragment));
      ASSERT_TRUE(screen.Find(kConfirmation));
      screen.PushChar(c.confirmation);
    });
    if (c.confirmation == 'y') {
      screen.Then([&] {
        EXPECT_TRUE(screen.Find(kDeinstalledText));
        lastStepRan = true;
        screen.PushKey(tui::Key::Enter);
      });
    } else {
      screen.Then([&] {
        lastStepRan = true;
        screen.PushAlt('x');
      });
    }
    ASSERT_TRUE(headless.Run());
    EXPECT_TRUE(lastStepRan && !tool.Terminating()) << "every step used";
    if (c.confirmation == 'y') {
      ExpectSameSectors(plain.Bytes(), DeinstalledImage(image, withoutLinux));
    } else {
      EXPECT_TRUE(std::ranges::equal(plain.Bytes(), image));
    }
  }
}

TEST_F(DeinstallTest, AWarningOfEveryLongestLineStillFitsTheScreen) {
  // Thirteen entries with names of 40 characters and the partition that
  // stayed in the table, none of them in the saved sector: each listed line
  // wraps, and the count of the rest must still show.
  std::vector<FixtureEntry> thirteen;
  // 38 letters, one digit and "!" make 40 characters; k % 10 keeps the length the same for entries
  // 10 to 13. Sector counts just below 2^31 give sizes of ten digits in KB, for the widest
  // possible line.
  for (int k = 1; k <= kBootEntryCount; ++k)
    thirteen.push_back({0x07, 0x7FFFFFF0u + std::uint32_t(k),
                        std::string(38, 'N') + std::to_string(k % 10) + "!"});
  testing::WriteInstalledTrack(disk, thirteen);
  // The signature is enough for the file to be accepted, while the empty table makes all 14
  // partitions vanish.
  MbrSector foreign{};
  foreign[kSignatureOffset] = kBootSignature0;
  foreign[kSignatureOffset + 1] = kBootSignature1;
  WriteSaved(foreign);
  Start();
  AnswerUpToTheFile(savedPath);
  terminal.Then([&] {
    EXPECT_TRUE(BoxShows(kVanishingFragment)) << BoxText(terminal);
    // The partition in the table is listed ahead of the boot entries. Its 40 sectors are 20 KB.
    EXPECT_TRUE(BoxShows("Boottable slot 1: BIGDOS, 20 KB at sector 0")) << BoxText(terminal);
    EXPECT_TRUE(BoxShows("Boot entry 5 (" + std::string(38, 'N') + "5!)")) << BoxText(terminal);
    // With slot 1 and entries 1 to 5 the six lines are used up, so the rest is 13 + 1 - 6 = 8, and
    // the text ends in "and 8 more."
    EXPECT_TRUE(
        BoxShows("and " + std::to_string(kBootEntryCount + 1 - kVanishingLinesShown) + " more."))
        << "the last line is not cut off\n"
        << BoxText(terminal);
    terminal.PushKey(tui::Key::Enter);
  });
  terminal.Then([&] {
    EXPECT_TRUE(Shows(kConfirmation));
    terminal.PushChar('n');
  });
  terminal.Then([&] {
    // No closing box appears after a refusal, so the flag that Run looks at is set here instead of
    // in CloseTheReport.
    reportClosed = true;  // the last step
    terminal.PushAlt('x');
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Image(), before);
}

TEST(DeinstallTexts, TheWarningListsAtMostSixPartitionsAndCountsTheRest) {
  std::vector<VanishingPartition> many;
  // Entry k starts at sector 100 * k, so each line can be told by its number. Entry 6 is the last
  // one shown: sector 600, and 2000 sectors are 1000 KB. 11 - 6 leaves 5 for the closing count.
  for (int k = 1; k <= 11; ++k) {
    many.push_back({PartitionSource::BootEntryTable, k, 0x07, std::uint32_t(100 * k), 2000});
  }
  ProgramSectors program{};  // zeros: no menu names
  const std::string text = VanishingWarningText(many, program);
  // The line break in the searched text makes sure that each partition begins a line of its own.
  EXPECT_NE(text.find("\nBoot entry 6: HPFS/NTFS, 1000 KB at sector 600"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Boot entry 7"), std::string::npos) << text;
  EXPECT_NE(text.find("\nand 5 more."), std::string::npos) << text;
  const std::string one =
      VanishingWarningText({{PartitionSource::PartitionTable, 4, 0x06, 63, 2048}}, program);
  // A single partition is named by its slot in the table, and 2048 sectors are 1024 KB.
  EXPECT_NE(one.find("\nBoottable slot 4: BIGDOS, 1024 KB at sector 63"), std::string::npos) << one;
}

}  // namespace
}  // namespace torvik
