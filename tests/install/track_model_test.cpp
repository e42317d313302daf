/*
 * Exercises the path of a track from disk to model and back, then the removal of boot entries in
 * the model alone. ReadTrack fills both buffers or neither and records its statuses in LastRead.
 * SaveTrack relies on that record: it refuses to write unless the latest read succeeded, so a read
 * has to come before each first save. Transfers go through a device that logs them and fails on
 * request, and the disk image underneath shows what really arrived. The removal tests turn slots
 * and menu lines into short strings that can be compared at a glance.
 */
#include "install/track_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/doubles/fault_device.h"
#include "tests/doubles/memory_device.h"
#include "install/entry_append.h"
#include "random_track.h"

namespace torvik {
namespace {

// A one-track disk of 17 sectors whose every byte tells where it lies, so
// that a misplaced read or write shows.
// Every attempt of the transfers of `op` that start at `sectorByte` fails.
FaultRule Failing(TransferOp op, std::uint8_t sectorByte,
                  std::uint8_t status = BiosStatus::kSectorNotFound) {
  FaultRule rule;
  rule.match.op = op;
  rule.match.sectorByte = sectorByte;
  // The status is what the caller gets back; the default serves tests to which only the failure
  // matters.
  rule.status = status;
  return rule;
}

// The tests hand faulty_ to the code under test but look at disk_ directly, so inspecting the
// image adds nothing to the log and meets no fault.
class TrackFixture : public ::testing::Test {
 protected:
  TrackFixture() : disk_(DiskGeometry{0, 0, 17}), faulty_(disk_) {
    auto bytes = disk_.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Sectors 1 to 16 carry their zero-based number in the high four bits, and the low four
      // never exceed 6. Byte 1030 lies in the third sector and gets 2 * 16 + 1030 % 7 = 33.
      bytes[i] = static_cast<std::uint8_t>(i / 512 * 16 + i % 7);
    }
  }

  // Returns a copy, so an image taken before a save stays as it was and can be compared
  // afterwards.
  std::vector<std::uint8_t> Image() {
    auto bytes = disk_.Bytes();
    return {bytes.begin(), bytes.end()};
  }

  // Sectors count from 1 here, as the BIOS counts them.
  std::vector<std::uint8_t> SectorsOf(const std::vector<std::uint8_t>& image, int first,
                                      int count) {
    // First 2 and count 3 give bytes 512 to 2047, the part of the track that belongs in Program.
    auto begin = image.begin() + (first - 1) * 512;
    return {begin, begin + count * 512};
  }

  // Must stay declared before faulty_, which is constructed on top of it.
  MemoryDevice disk_;
  FaultInjectingDevice faulty_;
  TrackModel model_;
};

TEST_F(TrackFixture, ReadFillsBothBuffersFromSectorOneThenTwoToFour) {
  const auto image = Image();
  model_.Installed = true;
  const TrackReadResult result = ReadTrack(faulty_, model_);

  EXPECT_EQ(result.MbrStatus, 0);
  EXPECT_EQ(result.ProgramStatus, 0);
  ASSERT_TRUE(model_.LastRead.has_value());
  EXPECT_TRUE(model_.LastRead->Succeeded());
  EXPECT_TRUE(model_.Installed) << "reading leaves the installed flag to the caller";
  EXPECT_EQ(std::vector<std::uint8_t>(model_.CurrentMbr.begin(), model_.CurrentMbr.end()),
            SectorsOf(image, 1, 1));
  EXPECT_EQ(std::vector<std::uint8_t>(model_.Program.begin(), model_.Program.end()),
            SectorsOf(image, 2, 3));

  const auto& calls = faulty_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Start sector and sector count of each transfer: sector 1 alone, then three sectors from 2.
  // Exactly two calls also means that a successful read is not repeated.
  const std::uint8_t expected[2][2] = {{1, 1}, {2, 3}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].op, TransferOp::Read) << "transfer " << i;
    EXPECT_EQ(calls[i].drive, 0x80) << "transfer " << i;
    EXPECT_EQ(calls[i].head, 0) << "transfer " << i;
    EXPECT_EQ(calls[i].cylinderByte, 0) << "transfer " << i;
    EXPECT_EQ(calls[i].sectorByte, expected[i][0]) << "transfer " << i;
    EXPECT_EQ(calls[i].count, expected[i][1]) << "transfer " << i;
  }
}

// A read that fails in either transfer takes neither buffer: both keep what
// an earlier read gave, also when the failing device filled the buffer.
TEST_F(TrackFixture, AFailedReadKeepsBothOldBuffers) {
  struct Case {
    bool failMbr;
    bool failProgram;
    bool passThrough;  // the failing device fills the buffer all the same
  };
  const Case cases[] = {{true, false, false}, {false, true, false}, {true, true, false},
                        {true, false, true},  {false, true, true},  {true, true, true}};
  for (const Case c : cases) {
    SCOPED_TRACE(::testing::Message() << "fail mbr " << c.failMbr << " program " << c.failProgram
                                      << " pass through " << c.passThrough);
    // The device is shared by all rounds, so faults and calls of the previous case must go first.
    faulty_.ClearFaults();
    faulty_.ClearLog();
    TrackModel model;
    // No byte of the disk has low four bits above 6, so 0xEE and 0xDD cannot have been read from
    // it: whatever still holds them was not overwritten.
    model.CurrentMbr.fill(0xEE);
    model.Program.fill(0xDD);
    const TrackModel before = model;
    auto failing = [&](std::uint8_t sectorByte, std::uint8_t status) {
      FaultRule rule = Failing(TransferOp::Read, sectorByte, status);
      rule.passThrough = c.passThrough;
      faulty_.AddFault(rule);
    };
    // The two statuses differ, so reporting one in place of the other would show.
    if (c.failMbr) failing(1, 0x04);
    if (c.failProgram) failing(2, 0x10);

    const TrackReadResult result = ReadTrack(faulty_, model);

    EXPECT_EQ(result.MbrStatus, c.failMbr ? 0x04 : 0);
    EXPECT_EQ(result.ProgramStatus, c.failProgram ? 0x10 : 0);
    EXPECT_FALSE(result.Succeeded());
    ASSERT_TRUE(model.LastRead.has_value());
    EXPECT_EQ(model.LastRead->MbrStatus, result.MbrStatus);
    EXPECT_EQ(model.LastRead->ProgramStatus, result.ProgramStatus);
    EXPECT_EQ(model.CurrentMbr, before.CurrentMbr);
    EXPECT_EQ(model.Program, before.Program);
    EXPECT_EQ(faulty_.TransferCount(), 2u) << "the second read is issued whatever the first gave";
  }
}

TEST_F(TrackFixture, SaveWritesExactlySectorsOneToFour) {
  ASSERT_TRUE(ReadTrack(faulty_, model_).Succeeded());
  model_.CurrentMbr.fill(0xA1);
  model_.Program.fill(0xB2);
  model_.NewMbr.fill(0xC3);  // never written by Save
  // Starting from the whole image means that sectors 5 to 17 are compared too and must come
  // through the save unchanged.
  auto expected = Image();
  std::fill_n(expected.begin(), 512, 0xA1);
  std::fill_n(expected.begin() + 512, 1536, 0xB2);

  const TrackSaveResult result = SaveTrack(faulty_, model_);

  EXPECT_FALSE(result.Refused());
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(Image(), expected);
}

TEST_F(TrackFixture, SaveRefusesAfterAFailedRead) {
  struct Case {
    bool failMbr;
    bool failProgram;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "fail mbr " << c.failMbr << " program " << c.failProgram);
    TrackModel model;
    faulty_.ClearFaults();
    // A good read comes first to show that it is the latest read that counts: the failed one after
    // it withdraws the permission to save.
    ASSERT_TRUE(ReadTrack(faulty_, model).Succeeded());
    if (c.failMbr) faulty_.AddFault(Failing(TransferOp::Read, 1));
    if (c.failProgram) faulty_.AddFault(Failing(TransferOp::Read, 2));
    ReadTrack(faulty_, model);  // fails after one that succeeded
    // Makes the model differ from the disk, so that a write which slipped through would change the
    // image.
    model.CurrentMbr.fill(0xA1);
    const auto before = Image();
    // Drops the reads from the log, so the count of 0 below speaks of SaveTrack alone.
    faulty_.ClearLog();

    const TrackSaveResult result = SaveTrack(faulty_, model);

    EXPECT_TRUE(result.Refused());
    EXPECT_FALSE(result.Succeeded());
    EXPECT_FALSE(result.NeverRead);
    EXPECT_EQ(result.LastRead.MbrStatus != 0, c.failMbr);
    EXPECT_EQ(result.LastRead.ProgramStatus != 0, c.failProgram);
    EXPECT_EQ(faulty_.TransferCount(), 0u);
    EXPECT_EQ(Image(), before);
  }
}

TEST_F(TrackFixture, SaveOfAModelNeverReadWritesNothing) {
  const auto before = Image();
  const TrackSaveResult result = SaveTrack(faulty_, model_);
  EXPECT_TRUE(result.NeverRead);
  EXPECT_TRUE(result.Refused());
  EXPECT_EQ(Image(), before);
}

TEST_F(TrackFixture, SaveIsAllowedAgainAfterASuccessfulReload) {
  FaultRule firstReadFails;
  // Ties the fault to the first transfer only. The reload can then succeed without the fault being
  // cleared.
  firstReadFails.match.ordinal = 0;
  faulty_.AddFault(firstReadFails);
  ReadTrack(faulty_, model_);
  ASSERT_TRUE(SaveTrack(faulty_, model_).Refused());
  ASSERT_TRUE(ReadTrack(faulty_, model_).Succeeded());
  EXPECT_TRUE(SaveTrack(faulty_, model_).Succeeded());
}

TEST_F(TrackFixture, AFailedFirstWriteLeavesTheProgramSectorsAlone) {
  ASSERT_TRUE(ReadTrack(faulty_, model_).Succeeded());
  model_.Program.fill(0xB2);
  faulty_.AddFault(Failing(TransferOp::Write, 1, BiosStatus::kWriteProtected));
  const auto before = Image();
  faulty_.ClearLog();

  const TrackSaveResult result = SaveTrack(faulty_, model_);

  EXPECT_FALSE(result.Refused());
  EXPECT_EQ(result.Write.MbrStatus, BiosStatus::kWriteProtected);
  EXPECT_FALSE(result.Write.ProgramWritten);
  EXPECT_FALSE(result.Succeeded());
  // One transfer in all: the failed write is not tried again and the program sectors are not
  // attempted.
  EXPECT_EQ(faulty_.TransferCount(), 1u);
  EXPECT_EQ(Image(), before);
}

TEST_F(TrackFixture, AFailedSecondWriteIsReported) {
  ASSERT_TRUE(ReadTrack(faulty_, model_).Succeeded());
  model_.CurrentMbr.fill(0xA1);
  faulty_.AddFault(Failing(TransferOp::Write, 2, BiosStatus::kWriteFailed));
  const TrackSaveResult result = SaveTrack(faulty_, model_);
  EXPECT_EQ(result.Write.MbrStatus, 0);
  // ProgramWritten tells that the transfer was issued, not that it succeeded; the outcome is in
  // ProgramStatus. By now sector 1 already holds the new contents.
  EXPECT_TRUE(result.Write.ProgramWritten);
  EXPECT_EQ(result.Write.ProgramStatus, BiosStatus::kWriteFailed);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(Image()[0], 0xA1);
}

// ---- the order of Save's two transfers ---------------------------------------

// The sector numbers of the writes, in the order issued.
std::vector<int> WrittenSectors(const FaultInjectingDevice& device) {
  std::vector<int> sectors;
  for (const TransferCall& call : device.Calls()) {
    // In the BIOS sector byte only the low six bits are the sector number; the top two belong to
    // the cylinder.
    if (call.op == TransferOp::Write) sectors.push_back(call.sectorByte & 0x3F);
  }
  return sectors;
}

// SaveTrack writes the program sectors first when the menu has lost entries, and sector 1 first
// otherwise. A save that stops halfway then leaves a menu that lists no more entries than the
// table holds: after a removal the short menu meets the old table, after an addition the old menu
// meets the longer table.
TEST_F(TrackFixture, SaveWritesTheMenuFirstWhenItLosesEntries) {
  struct Case {
    const char* change;
    std::function<void(TrackModel&)> apply;
    std::vector<int> sectors;
  };
  const std::vector<Case> cases = {
      {"remove the last entry", [](TrackModel& m) { RemoveBootEntry(m, 3, 3); }, {2, 1}},
      {"remove the first entry", [](TrackModel& m) { RemoveBootEntry(m, 1, 3); }, {2, 1}},
      {"add an entry", [](TrackModel& m) { AppendBootEntry(m, 3, EntryFields{}, "New"); }, {1, 2}},
      {"rename an entry",
       [](TrackModel& m) { MenuLine(m.Program, 1)[kLineNameOffset] ^= 1; },
       {1, 2}},
      {"nothing", [](TrackModel&) {}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    std::mt19937 random(7);
    const TrackModel installed = testing::RandomInstalledTrack(random, 3);
    // Goes straight to disk_, past the log and any faults, to give each case the same installed
    // track of three entries.
    ASSERT_TRUE(WriteTrack(disk_, installed.CurrentMbr, installed.Program).Succeeded());
    TrackModel model;
    ASSERT_TRUE(ReadTrack(faulty_, model).Succeeded());
    c.apply(model);
    faulty_.ClearLog();
    ASSERT_TRUE(SaveTrack(faulty_, model).Succeeded());
    EXPECT_EQ(WrittenSectors(faulty_), c.sectors);
    // What was saved is what the next Save compares against.
    faulty_.ClearLog();
    // After a removal the first save gives {2, 1}, but the second finds no entry lost since then
    // and returns to {1, 2}.
    ASSERT_TRUE(SaveTrack(faulty_, model).Succeeded());
    EXPECT_EQ(WrittenSectors(faulty_), (std::vector<int>{1, 2}));
  }
}

TEST_F(TrackFixture, AFailedMenuWriteBeforeSectorOneLeavesSectorOneAlone) {
  std::mt19937 random(7);
  const TrackModel installed = testing::RandomInstalledTrack(random, 3);
  ASSERT_TRUE(WriteTrack(disk_, installed.CurrentMbr, installed.Program).Succeeded());
  ASSERT_TRUE(ReadTrack(faulty_, model_).Succeeded());
  RemoveBootEntry(model_, 3, 3);
  faulty_.AddFault(Failing(TransferOp::Write, 2, BiosStatus::kWriteFailed));
  const auto before = Image();

  const TrackSaveResult result = SaveTrack(faulty_, model_);

  EXPECT_EQ(result.Write.Order, TrackWriteOrder::ProgramFirst);
  EXPECT_TRUE(result.Write.ProgramWritten);
  EXPECT_EQ(result.Write.ProgramStatus, BiosStatus::kWriteFailed);
  EXPECT_FALSE(result.Write.MbrWritten);
  EXPECT_FALSE(result.Succeeded());
  // Sector 1 was never attempted, so the disk keeps the old menu together with the old table of
  // three entries.
  EXPECT_EQ(Image(), before);
}

// WriteTrack takes bare buffers and needs no earlier read; the refusal belongs to SaveTrack.
TEST_F(TrackFixture, WriteTrackWritesTheGivenBuffers) {
  MbrSector mbr;
  mbr.fill(0x11);
  ProgramSectors program;
  program.fill(0x22);
  auto expected = Image();
  std::fill_n(expected.begin(), 512, 0x11);
  std::fill_n(expected.begin() + 512, 1536, 0x22);
  EXPECT_TRUE(WriteTrack(faulty_, mbr, program).Succeeded());
  EXPECT_EQ(Image(), expected);
}

// ---- removing a boot entry ---------------------------------------------------

// Entry ids: '1'..'9', 'A'..'D' for entries 1..13. A slot holding entry x is
// sixteen bytes of x; its menu line has a name of forty x.
char IdOf(int entry) { return "0123456789ABCD"[entry]; }

std::array<std::uint8_t, 48> FrameLine(std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
  std::array<std::uint8_t, 48> line{};
  // The fill covers all 48 bytes, and the frame characters and the closing zero then replace bytes
  // 0, 46 and 47, so it has to come first.
  line.fill(fill);
  line[0] = left;
  line[46] = right;
  line[47] = 0;
  return line;
}

std::array<std::uint8_t, 48> EntryLine(char id) {
  auto line = FrameLine(0xBA, ' ', 0xBA);
  // The name takes bytes 5 to 44, which leaves blanks at 1 to 4 and at 45 inside the frame.
  std::fill_n(line.begin() + 5, 40, static_cast<std::uint8_t>(id));
  return line;
}

TrackModel ModelWithEntries(int n) {
  TrackModel model;
  for (std::size_t i = 0; i < model.CurrentMbr.size(); ++i) model.CurrentMbr[i] = 0x5A;
  for (int slot = 0; slot < 13; ++slot) {
    // Slots count from 0 and entries from 1: slot 0 holds entry 1, and slots from n on are zero.
    std::ranges::fill(BootEntrySlot(model.CurrentMbr, slot),
                      slot < n ? static_cast<std::uint8_t>(IdOf(slot + 1)) : 0);
  }
  model.Program.fill(0x00);
  // These are the two bytes by which IsInstalled recognizes the program.
  model.Program[0] = 0xB8;
  model.Program[1] = 0x03;
  std::ranges::copy(FrameLine(0xC7, 0xC4, 0xB6), MenuLine(model.Program, 0).begin());
  for (int line = 1; line <= n; ++line) {
    std::ranges::copy(EntryLine(IdOf(line)), MenuLine(model.Program, line).begin());
  }
  std::ranges::copy(FrameLine(0xC8, 0xCD, 0xBC), MenuLine(model.Program, n + 1).begin());
  return model;
}

// One character per slot 0..12: the entry id, '0' for a zero slot.
std::string DescribeSlots(const TrackModel& model) {
  std::string text;
  for (int slot = 0; slot < 13; ++slot) {
    const auto bytes = BootEntrySlot(model.CurrentMbr, slot);
    // A slot whose sixteen bytes are not all alike was moved only in part and becomes '?'.
    const bool uniform = std::ranges::all_of(bytes, [&](std::uint8_t b) { return b == bytes[0]; });
    text += !uniform ? '?' : bytes[0] == 0 ? '0' : static_cast<char>(bytes[0]);
  }
  return text;
}

// One character per menu line 1..15: the entry id of an entry line, 'F' the
// bottom frame, 'z' the bottom frame with byte 0 cleared, '.' all zero.
std::string DescribeLines(const TrackModel& model) {
  auto bottom = FrameLine(0xC8, 0xCD, 0xBC);
  auto closedBottom = bottom;
  closedBottom[0] = 0;
  std::string text;
  for (int line = 1; line <= 15; ++line) {
    const auto bytes = MenuLine(model.Program, line);
    auto is = [&](const std::array<std::uint8_t, 48>& want) {
      return std::ranges::equal(bytes, want);
    };
    // Stays '?' unless all 48 bytes match a known line. An entry line is recognized by rebuilding
    // it from its first name byte, byte 5, so a damaged frame or a half-copied name does not pass.
    char c = '?';
    if (is(bottom))
      c = 'F';
    else if (is(closedBottom))
      c = 'z';
    else if (std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; }))
      c = '.';
    else if (is(EntryLine(static_cast<char>(bytes[5]))))
      c = static_cast<char>(bytes[5]);
    text += c;
  }
  return text;
}

// Everything outside the boot entry table, menu lines 1..14 and byte 0 of
// line 15: what follows that byte is the boot menu's code.
std::vector<std::uint8_t> Surroundings(const TrackModel& model) {
  const auto& mbr = model.CurrentMbr;
  const auto& program = model.Program;
  std::vector<std::uint8_t> rest(mbr.begin(), mbr.begin() + kBootEntryTableOffset);
  rest.insert(rest.end(), mbr.begin() + kPartitionTableOffset, mbr.end());
  rest.insert(rest.end(), program.begin(), program.begin() + kMenuLine0Offset + kMenuLineSize);
  rest.insert(rest.end(), program.begin() + kTailCodeOffset, program.end());
  return rest;
}

TEST(RemoveBootEntry, ShiftsEntriesAndMenuLines) {
  struct Case {
    int k;
    int n;
    const char* slots;
    const char* lines;
  };
  const Case cases[] = {
      {3, 3, "1200000000000", "12Fz..........."},  // last of n
      {2, 4, "1340000000000", "134Fz.........."},
      {1, 4, "2340000000000", "234Fz.........."},
      {13, 13, "123456789ABC0", "123456789ABCFz."},
      {1, 13, "23456789ABCD0", "23456789ABCDFz."},
      {7, 13, "12345689ABCD0", "12345689ABCDFz."},
      {1, 1, "0000000000000", "Fz............."},  // the only entry
  };
  for (const Case& c : cases) {
    TrackModel model = ModelWithEntries(c.n);
    const auto surroundings = Surroundings(model);
    RemoveBootEntry(model, c.k, c.n);
    EXPECT_EQ(DescribeSlots(model), c.slots) << "entry " << c.k << " of " << c.n;
    EXPECT_EQ(DescribeLines(model), c.lines) << "entry " << c.k << " of " << c.n;
    EXPECT_EQ(Surroundings(model), surroundings) << "entry " << c.k << " of " << c.n;
  }
}

TEST(RemoveBootEntry, IndicesOutsideTheTableChangeNothing) {
  struct Case {
    int k;
    int n;
  };
  // Covers k below 1, k above n, and n outside 1..13, also where k alone would be valid, as in
  // entry 1 of 14.
  const Case cases[] = {{0, 3}, {4, 3}, {-1, 3}, {1, 0}, {1, 14}, {14, 14}, {15, 15}, {1, -2}};
  for (const Case& c : cases) {
    // No model can be built for 0 or 14 entries, so the nearest possible count is used.
    // RemoveBootEntry still gets the raw n.
    const int entries = std::clamp(c.n, 1, 13);
    TrackModel model = ModelWithEntries(entries);
    const TrackModel before = model;
    RemoveBootEntry(model, c.k, c.n);
    EXPECT_EQ(model.CurrentMbr, before.CurrentMbr) << "entry " << c.k << " of " << c.n;
    EXPECT_EQ(model.Program, before.Program) << "entry " << c.k << " of " << c.n;
  }
}

}  // namespace
}  // namespace torvik
