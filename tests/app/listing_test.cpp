// The listing of a disk against what the two lists of the main window show
// for the same track.
#include "app/listing.h"

#include <gtest/gtest.h>

#include "shared_ui/table_texts.h"
#include "shared_ui/transfer_messages.h"
#include "disk_format/chs.h"
#include "tests/doubles/fault_device.h"
#include "disk/partition_types.h"
#include "disk_format/partition_entry.h"
#include "tests/track_fixture.h"
#include "tui/cp437.h"

namespace torvik {
namespace {

using testing::FixtureEntry;
using testing::kSmallDisk;

// What a list item says of a record, rebuilt from the listed facts: the
// listing and the screen must agree on every character.
std::string ItemFromRecord(const ListedRecord& r) {
  std::string item = r.SizeText + " " + r.TypeName;
  // A record numbered up to kPartitionSlotCount ends after its type when it has no name. Higher
  // numbers keep the separator even before an empty name.
  if (r.Name.empty() && r.Number <= kPartitionSlotCount) return item;
  // Records hold UTF-8 and the lists CP437. A name that cannot be converted turns into a marker,
  // so the comparison fails with a readable text.
  return item + std::string(kNameSeparator) + tui::Utf8ToCp437(r.Name).value_or("<not CP437>");
}

// The two parts of a track that the list text functions and MakeListing work from.
struct Track {
  MbrSector mbr;
  ProgramSectors program;
};

// Reads the track through ReadTrack, apart from ReadListing, so the expected texts do not come
// from the code under test. A failed read is reported but still returns whatever the model holds.
Track ReadBack(MemoryDevice& disk) {
  TrackModel model;
  EXPECT_TRUE(ReadTrack(disk, model).Succeeded());
  return {model.CurrentMbr, model.Program};
}

// Fills every boot entry with its own size and name: entry 1 is type 06 with 1001 sectors, entry 2
// type 83 with 2001. Entries 3, 5 and 6 are then changed into edge cases, which the text and JSON
// tests count on too.
std::vector<FixtureEntry> ThirteenEntries() {
  std::vector<FixtureEntry> entries;
  for (int k = 1; k <= kBootEntryCount; ++k) {
    entries.push_back({static_cast<std::uint8_t>(k % 2 ? 0x06 : 0x83),
                       static_cast<std::uint32_t>(1000 * k + 1), "System " + std::to_string(k)});
  }
  // CP437 letters, box drawing and shades beyond ASCII, with leading blanks
  // that the list keeps.
  entries[2].name =
      "  \x9A"
      "bung \x82t\xE1 \xB0\xB1\xB2 \xC9\xCD\xBB";
  // A count with bit 31 set: the lists take it as negative.
  entries[4].sectorCount = 0x80000001u;
  // The largest count a record can store; halved without a sign it gives 2147483647.
  entries[5].sectorCount = 0xFFFFFFFFu;
  return entries;
}

// Compares two ways to the same text: the items the main window's lists would show for the track,
// and the same items rebuilt from the listing's separate fields.
TEST(Listing, InstalledDiskListsWhatBothListsShow) {
  MemoryDevice disk(kSmallDisk);
  testing::WriteInstalledTrack(disk, ThirteenEntries());
  FaultInjectingDevice watched(disk);

  const ListingRead read = ReadListing(watched);
  ASSERT_TRUE(read.Reads.Succeeded());
  const DiskListing& listing = read.Listing;
  const Track track = ReadBack(disk);

  EXPECT_TRUE(listing.Installed);
  const auto primary = PrimaryTableItemTexts(track.mbr, track.program);
  ASSERT_EQ(primary.size(), 13u);
  // Both sizes are asserted before the loop indexes one vector by the length of the other.
  ASSERT_EQ(listing.Entries.size(), primary.size());
  for (std::size_t k = 0; k < primary.size(); ++k) {
    SCOPED_TRACE("entry " + std::to_string(k + 1));
    EXPECT_EQ(listing.Entries[k].Number, static_cast<int>(k + 1));
    EXPECT_EQ(ItemFromRecord(listing.Entries[k]), primary[k]);
  }
  const auto boot = BootTableItemTexts(track.mbr);
  ASSERT_EQ(listing.Partitions.size(), 4u);
  for (std::size_t i = 0; i < boot.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The boot item may go on after the record's own text.
    EXPECT_EQ(boot[i].rfind(ItemFromRecord(listing.Partitions[i]), 0), 0u) << boot[i];
  }

  // The CP437 bytes of entry 3 come out as UTF-8, 9A as U+00DC for example, and the two leading
  // blanks stay.
  EXPECT_EQ(listing.Entries[2].Name,
            "  \u00DCbung \u00E9t\u00DF \u2591\u2592\u2593 \u2554\u2550\u2557");
  EXPECT_EQ(listing.Entries[4].SectorCount, 0x80000001u);
  // The number is the stored count halved, never negative, whatever the
  // lists' signed text says.
  EXPECT_EQ(listing.Entries[4].SizeKb, 0x80000001u / 2);
  EXPECT_EQ(listing.Entries[5].SizeKb, 0xFFFFFFFFu / 2);
  EXPECT_EQ(listing.Entries[0].First.Head, 1);
  EXPECT_EQ(listing.Entries[0].First.Sector, 1);
  EXPECT_EQ(listing.Entries[12].First.Sector, 13);
  EXPECT_EQ(listing.Entries[0].BootFlag, kActiveFlag);
}

// Counts the device calls through the wrapper. Another read, a different order or a second
// geometry query would fail here even if the listing came out right.
TEST(Listing, ReadsExactlyTheTwoStartupTransfersAndTheGeometry) {
  MemoryDevice disk(kSmallDisk);
  testing::WriteInstalledTrack(disk, {{0x06, 40, "DOS"}});
  FaultInjectingDevice watched(disk);
  const ListingRead read = ReadListing(watched);
  ASSERT_TRUE(read.Reads.Succeeded());
  ASSERT_EQ(watched.Calls().size(), 2u);
  EXPECT_EQ(watched.Calls()[0].op, TransferOp::Read);
  EXPECT_EQ(watched.Calls()[0].sectorByte, kMbrSectorNumber);
  EXPECT_EQ(watched.Calls()[0].count, 1);
  EXPECT_EQ(watched.Calls()[1].op, TransferOp::Read);
  EXPECT_EQ(watched.Calls()[1].sectorByte, kProgramFirstSector);
  EXPECT_EQ(watched.Calls()[1].count, kProgramSectorCount);
  EXPECT_EQ(watched.DriveParameterQueries(), 1);
  EXPECT_EQ(read.Listing.Geometry.MaxHead, kSmallDisk.MaxHead);
  EXPECT_EQ(read.Listing.Geometry.MaxSector, kSmallDisk.MaxSector);
}

// Without the boot manager the four partition slots are still listed. The text leaves the entry
// section out altogether, while the JSON keeps its key with an empty array.
TEST(Listing, DiskWithoutTheBootManagerListsOnlyThePartitionTable) {
  MemoryDevice disk(kSmallDisk);
  testing::WritePlainTrack(disk, 0xB8, 0x00);
  const ListingRead read = ReadListing(disk);
  ASSERT_TRUE(read.Reads.Succeeded());
  EXPECT_FALSE(read.Listing.Installed);
  EXPECT_TRUE(read.Listing.Entries.empty());
  ASSERT_EQ(read.Listing.Partitions.size(), 4u);
  EXPECT_EQ(read.Listing.Partitions[0].TypeName, "BIGDOS");
  EXPECT_EQ(read.Listing.Partitions[1].TypeName, "EXTENDED");
  EXPECT_EQ(read.Listing.Partitions[3].TypeName, "unused");

  const std::string text = ListingText(read.Listing, "plain.img");
  EXPECT_NE(text.find("Boot manager: not installed\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Primary partitiontable"), std::string::npos) << text;
  const std::string json = ListingJson(read.Listing, "plain.img");
  EXPECT_NE(json.find("\"installed\": false"), std::string::npos) << json;
  EXPECT_NE(json.find("\"entries\": []"), std::string::npos) << json;
}

TEST(Listing, FailedReadsGiveTheScreensWords) {
  struct Case {
    std::uint8_t failingSector;
    std::string words;
  };
  const Case cases[] = {
      {kMbrSectorNumber, "Reading sector 1 failed: sector not found (04h)"},
      {kProgramFirstSector, "Reading sectors 2 to 4 failed: sector not found (04h)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    MemoryDevice disk(kSmallDisk);
    testing::WriteInstalledTrack(disk, {{0x06, 40, "DOS"}});
    FaultInjectingDevice failing(disk);
    // The fault matches reads that start at this one sector, so the other read of the pair
    // succeeds.
    failing.AddFault({.match = {.op = TransferOp::Read, .sectorByte = c.failingSector}});
    const ListingRead read = ReadListing(failing);
    EXPECT_FALSE(read.Reads.Succeeded());
    // Comparing with a vector of one text also proves that the read that succeeded is not
    // reported.
    EXPECT_EQ(ReadFailureTexts(read.Reads), std::vector<std::string>{c.words});
    EXPECT_EQ(failing.TransferCount(), 2u) << "both reads are issued, as at start-up";
  }
}

TEST(Listing, TextShowsEveryRecordWithTheListsSizeAndMarksTheLastBoot) {
  MemoryDevice disk(kSmallDisk);
  testing::WriteInstalledTrack(disk, ThirteenEntries());
  // The menu booted entry 4: its record with the boot flag set sits in slot 2.
  auto sector1 = disk.Sector(0);
  MbrSector mbr;
  // The sector is edited in a copy, which is written back to the disk once all changes are made.
  std::ranges::copy(sector1, mbr.begin());
  // BootEntrySlot counts from 0, so index 3 is entry 4.
  std::ranges::copy(BootEntrySlot(mbr, 3), PartitionSlot(mbr, kLastBootSlotNumber).begin());
  PartitionSlot(mbr, kLastBootSlotNumber)[kEntryBootFlag] = kActiveFlag;
  // The entry and its copy in the slot now differ in the flag byte, yet entry 4 must still be
  // recognised as the last one booted.
  BootEntrySlot(mbr, 3)[kEntryBootFlag] = 0;
  std::ranges::copy(mbr, sector1.begin());

  const DiskListing listing = ReadListing(disk).Listing;
  for (const ListedRecord& r : listing.Entries) EXPECT_EQ(r.LastBoot, r.Number == 4) << r.Number;

  const std::string text = ListingText(listing, "disk.img");
  EXPECT_NE(text.find("Disk: disk.img\n"), std::string::npos);
  EXPECT_NE(text.find("BIOS geometry: 2 cylinders, 2 heads, 17 sectors per track\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Boot manager: installed, 13 entries\n"), std::string::npos);
  // The row searches below start at this heading, so that no row above it can be taken for an
  // entry.
  const std::size_t entriesAt = text.find("Primary partitiontable");
  ASSERT_NE(entriesAt, std::string::npos) << text;
  for (const ListedRecord& r : listing.Entries) {
    SCOPED_TRACE(r.Number);
    // The sizes tell the rows apart: entry k up to 4 has 1000k + 1 sectors and so 500k KB.
    const std::size_t at =
        text.find(r.SizeText + " " + HexByte(r.Type) + " " + r.TypeName, entriesAt);
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out the whole line around the match. The mark for the last boot must be its first
    // character, and the name must be its end, blanks included.
    const std::size_t lineStart = text.rfind('\n', at) + 1;
    const std::string line = text.substr(lineStart, text.find('\n', at) - lineStart);
    EXPECT_EQ(line[0] == '>', r.Number == 4) << line;
    EXPECT_EQ(line.substr(line.size() - r.Name.size()), r.Name);
  }
  // The stored count 80000001h read as signed is -2147483647, and halving that towards zero gives
  // -1073741823. The text keeps this size as the lists show it.
  EXPECT_NE(text.find("-1073741823 KB"), std::string::npos) << text;
  EXPECT_NE(text.find(" 2147483649 -1073741823 KB"), std::string::npos)
      << "the stored count, unsigned, apart from the size";
}

TEST(Listing, JsonCarriesTheSameFacts) {
  MemoryDevice disk(kSmallDisk);
  testing::WriteInstalledTrack(disk, ThirteenEntries());
  const DiskListing listing = ReadListing(disk).Listing;
  const std::string json = ListingJson(listing, "odd \"name\".img");
  // Each part is searched from the start of the text, so this checks presence and not order. The
  // sizes are the unsigned halves: 2147483649 / 2 = 1073741824 and 4294967295 / 2 = 2147483647.
  // The quotes in the disk name must come out escaped.
  for (const char* part :
       {"\"format\": \"torvik-list\"", "\"version\": 1", "\"disk\": \"odd \\\"name\\\".img\"",
        "\"cylinders\": 2", "\"heads\": 2", "\"sectors\": 17", "\"installed\": true",
        "\"entry\": 13", "\"sectors\": 2147483649", "\"size_kb\": 1073741824",
        "\"size_kb\": 2147483647", "\"interrupted_installation\": false",
        "\"name\": \"  \u00DCbung \u00E9t\u00DF \u2591\u2592\u2593 \u2554\u2550\u2557\"",
        "\"type_name\": \"BIGDOS\"", "\"slot\": 4"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
  EXPECT_EQ(json.back(), '\n');
}

// Gives four entries start addresses that agree or clash with the geometry in different ways, then
// checks the verdict on each in the listing, the text and the JSON.
TEST(Listing, SaysHowTheBootMenuReadsEachEntry) {
  MemoryDevice disk(kSmallDisk);
  testing::WriteInstalledTrack(
      disk,
      {{0x06, 17, "Agrees"}, {0x06, 17, "Many heads"}, {0x06, 17, "Elsewhere"}, {0x06, 17, "Far"}});
  Track track = ReadBack(disk);
  // Starts under the small disk's 2 heads and 17 sectors: its own address;
  // the address a 255-head layout gives (head 2); another sector's address;
  // a start past its two cylinders.
  const DiskGeometry manyHeads{.MaxCylinder = 1023, .MaxHead = 254, .MaxSector = 17};
  // With 2 heads of 17 sectors, sector 17 is cylinder 0, head 1, sector 1. The many-head layout
  // puts 34 at head 2, which the small disk lacks. Entry 3 starts at 35 but carries the address of
  // 34. The disk ends after 2 * 2 * 17 = 68 sectors, so 1000 is out of reach.
  const struct {
    std::uint32_t first;
    CylinderHeadSector fields;
  } starts[] = {{17, ChsOfLinear(kSmallDisk, 17)},
                {34, ChsOfLinear(manyHeads, 34)},
                {35, ChsOfLinear(kSmallDisk, 34)},
                {1000, {1023, 1, 17}}};
  for (int k = 0; k < 4; ++k) {
    // The slot is a view into the track in memory. Reading the fields first keeps the type, count
    // and flag while the start is replaced.
    auto slot = BootEntrySlot(track.mbr, k);
    EntryFields fields = ReadEntry(slot);
    fields.firstSector = starts[k].first;
    fields.first = starts[k].fields;
    WriteEntry(slot, fields);
  }
  // The changes were never written to the disk, so the listing is made straight from the track and
  // not by ReadListing.
  const DiskListing listing = MakeListing(track.mbr, track.program, kSmallDisk);
  ASSERT_EQ(listing.Entries.size(), 4u);
  const MenuRead expected[] = {MenuRead::ByStartFields, MenuRead::FieldsUnaddressable,
                               MenuRead::FieldsElsewhere, MenuRead::BeyondChsReach};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(listing.Entries[k].Read, expected[k]) << k;

  const std::string text = ListingText(listing, "disk.img");
  const std::string notes =
      "\nNot read by their start C/H/S under this BIOS geometry:\n"
      "Entry 2: CHS fields not addressable by the BIOS: read by linear start\n"
      "Entry 3: CHS fields name another sector: read by linear start\n"
      "Entry 4: beyond CHS reach: boots only with the BIOS disk extensions\n";
  // Without this check a text shorter than the notes would make the subtraction below wrap around.
  ASSERT_GE(text.size(), notes.size());
  // The notes must be the last thing in the text. Entry 1 is read by its start fields and so gets
  // no note.
  EXPECT_EQ(text.substr(text.size() - notes.size()), notes) << text;

  const std::string json = ListingJson(listing, "disk.img");
  std::size_t at = 0;
  for (const char* read :
       {"start_chs", "chs_not_addressable", "chs_elsewhere", "beyond_chs_reach"}) {
    // Each search goes on from the last hit, which proves the order of the entries. The assertion
    // stops the loop before a failed search could hand npos to the next one.
    at = json.find("\"read\": \"" + std::string(read) + "\"", at);
    EXPECT_NE(at, std::string::npos) << read << " in entry order\n" << json;
  }
}

}  // namespace
}  // namespace torvik
