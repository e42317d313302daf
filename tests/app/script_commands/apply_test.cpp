// apply: the --json document fed back. Unedited it changes and writes
// nothing; edited, it does what the command for that edit does; invalid, it
// is refused with the reason. The document's disk facts agree with sfdisk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/disk_facts.h"
#include "app/listing.h"
#include "disk/open_disk.h"
#include "tests/app/script_commands/script_disk_fixture.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Fixture for the round trip: Dump makes the document in process, a test edits the JSON, Save puts
// it into a file, and the apply command reads that file. Its files lie in the test's own folder.
class ApplyTest : public ScriptDiskTest {
 protected:
  // What `torvik --json --geometry 40/16/63 DISK` prints, by the same functions.
  Json Dump(const std::string& disk) {
    // Opened read-only, so that taking a dump cannot itself alter the bytes or the time stamp a
    // test compares later.
    DiskOpening opened = OpenDisk(disk, kScriptGeometry, DiskAccess::ReadOnly);
    EXPECT_TRUE(opened.device) << opened.error;
    ListingRead read = ReadListing(*opened.device, disk);
    EXPECT_TRUE(read.Reads.Succeeded());
    // The facts are read from the device and added to the listing, so this has to come before the
    // listing is turned into JSON.
    AddDiskFacts(*opened.device, read.Listing);
    return Json::parse(ListingJson(read.Listing, disk));
  }
  // Returns the path for the command line. The default name is reused, so a second Save replaces
  // the first document; a test that needs two at once must name them.
  std::string Save(const Json& document, const std::string& name = "doc.json") {
    const fs::path path = Path(name);
    std::ofstream(path) << document.dump(2);
    return path.string();
  }
  // The image in the state an earlier command left.
  std::string Copy(const std::string& from, const std::string& name) {
    // Overwriting is needed because the loop over the edits copies to the same name in each round.
    fs::copy_file(from, Path(name), fs::copy_options::overwrite_existing);
    return Path(name).string();
  }
  // The folder that commands run with RunYes's second argument true keep their backups in, so a
  // test can list what they left.
  BackupSettings Backups() const {
    return {.Enabled = true, .Folder = (folder.path / "state").string()};
  }
};

// A file's modification time down to the nanosecond. Comparing bytes cannot tell an untouched file
// from one rewritten with the same content; this can.
struct Mtime {
  explicit Mtime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    at = st.st_mtim;
  }
  bool operator==(const Mtime& o) const {
    return at.tv_sec == o.at.tv_sec && at.tv_nsec == o.at.tv_nsec;
  }
  timespec at{};
};

TEST_F(ApplyTest, AnUneditedDumpChangesNothingAndWritesNothing) {
  const std::string bare = ThreePartitionImage("bare.img");
  const std::string installed = InstalledImage("installed.img");
  // The boot manager whose last entry is gone: the list shows entry 1 as its frame line.
  const std::string emptied = InstalledImage("emptied.img");
  // Removed from the end because the entries behind a removed one move up: after removing 1 first,
  // there would be no entry 3 left to name.
  for (const char* entry : {"3", "2", "1"})
    ASSERT_EQ(RunYes({"remove", emptied, entry}).exitCode, 0);
  const std::string logical = Path("logical.img").string();
  // A 4M primary partition, then an extended one (type 5) over the rest, holding a 4M logical
  // partition and another that fills what remains. This brings logical partitions into the round
  // trip.
  ASSERT_TRUE(MakeSfdiskImage(logical, "label: dos\\n,4M,6\\n,,5\\n,4M,83\\n,,83\\n"));
  ASSERT_EQ(RunYes({"install", logical, "1"}).exitCode, 0);

  for (const std::string& disk : {bare, installed, emptied, logical}) {
    SCOPED_TRACE(disk);
    const std::string document = Save(Dump(disk));
    const std::vector<std::uint8_t> before = ReadFile(disk);
    // Taken after the image is prepared and dumped, and before either apply, so both the dry run
    // and the real run are covered by the one comparison below.
    const Mtime touched(disk);
    const CommandRun dry = RunYes({"apply", disk, document, "--no-act"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "nothing changes\n");
    // Backups are on for this run, so the empty list below shows that apply skipped the backup
    // too, rather than that none could be taken.
    const CommandRun run = RunYes({"apply", disk, document}, true);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadFile(disk) == before);
    EXPECT_TRUE(Mtime(disk) == touched) << "not even written with the same bytes";
    EXPECT_TRUE(ListBackups(Backups(), disk).empty()) << "no write, no backup";
  }
}

// The existing command serves as the reference: one copy of the image goes through it, the other
// through apply with the matching edit, and the two must end up equal byte for byte.
TEST_F(ApplyTest, AnEditedDumpDoesWhatTheCommandForTheEditDoes) {
  struct Case {
    const char* name;
    // The "@" at index 1 holds the place of the disk path, which is known only once the image for
    // the case exists.
    std::vector<std::string> command;  // after DISK
    // The edit of the document; `done` is the dump of the command's result.
    std::function<void(Json& document, const Json& done)> edit;
  };
  // Commands count entries from 1 and the JSON arrays from 0, so "edit @ 2" pairs with entries[1].
  // A type is hexadecimal text on the command line and a number in the document: "0B" is 0x0B, or
  // 11. Where an edit involves derived values, such as new positions, it copies the finished
  // element from the command's dump instead of working them out again.
  const std::vector<Case> cases = {
      {"a new name",
       {"edit", "@", "2", "--name", "Linux root"},
       [](Json& d, const Json&) { d["entries"][1]["name"] = "Linux root"; }},
      {"a new type",
       {"edit", "@", "1", "--type", "0B"},
       [](Json& d, const Json&) { d["entries"][0]["type"] = 0x0B; }},
      {"new positions",
       {"edit", "@", "3", "--first", "30/0/1", "--last", "39/15/63"},
       [](Json& d, const Json& done) { d["entries"][2] = done["entries"][2]; }},
      {"the last entry taken out",
       {"remove", "@", "3"},
       [](Json& d, const Json&) { d["entries"].erase(2); }},
      {"an entry more",
       {"add", "@", "--name", "Free"},
       [](Json& d, const Json& done) { d["entries"].push_back(done["entries"][3]); }},
      {"a partition slot",
       {"dummy", "@"},
       [](Json& d, const Json& done) { d["partitions"] = done["partitions"]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string disk = InstalledImage("disk.img");
    // Copied before anything runs, so both ways start from identical bytes and any difference at
    // the end comes from the commands.
    const std::string byCommand = Copy(disk, "command.img");
    std::vector<std::string> args = c.command;
    args[1] = byCommand;
    ASSERT_EQ(RunYes(args).exitCode, 0);
    Json document = Dump(disk);
    // The second dump shows the command's result; only the edit decides which parts of it enter
    // the document of the still unchanged disk.
    c.edit(document, Dump(byCommand));
    const CommandRun run = RunYes({"apply", disk, Save(document)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadFile(disk) == ReadFile(byCommand)) << "other bytes than the command's";
  }
}

// Each case damages a fresh copy of one valid dump and expects a piece of the message that names
// the problem. The limits are tried one step outside: cylinder 1024 against 1023, a name of 41
// characters against 40, 14 entries against 13.
TEST_F(ApplyTest, AnInvalidDocumentIsRefusedWithTheReason) {
  const std::string disk = InstalledImage("disk.img");
  const Json good = Dump(disk);
  struct Case {
    std::function<void(Json&)> edit;
    const char* reason;
  };
  const Case cases[] = {
      {[](Json& d) { d["format"] = "sfdisk"; }, "format: \"sfdisk\""},
      {[](Json& d) { d["version"] = 2; }, "only version 1"},
      {[](Json& d) { d.erase("installed"); }, "document.installed: missing"},
      {[](Json& d) { d["partitions"].erase(0); }, "partitions: not an array of the 4 slots"},
      {[](Json& d) { d["entries"][0]["start"]["cylinder"] = 1024; },
       "entries[0].start.cylinder: 1024 is out of range 0-1023"},
      {[](Json& d) { d["entries"][1]["end"]["sector"] = 64; },
       "entries[1].end.sector: 64 is out of range"},
      {[](Json& d) { d["partitions"][3]["type"] = -1; },
       "partitions[3].type: -1 is out of range 0-255"},
      {[](Json& d) { d["entries"][0]["sectors"] = 1.5; }, "entries[0].sectors: not a whole number"},
      {[](Json& d) { d["entries"][0]["sectors"] = "many"; },
       "entries[0].sectors: not a whole number"},
      {[](Json& d) { d["entries"][2].erase("name"); }, "entries[2].name: missing"},
      {[](Json& d) { d["entries"][2]["name"] = std::string(41, 'x'); }, "more than 40 characters"},
      {[](Json& d) { d["entries"][2]["name"] = "\xE2\x82\xAC"; }, "cannot show"},
      {[](Json& d) {
         while (d["entries"].size() < 14) d["entries"].push_back(d["entries"][0]);
       },
       "14 entries; the boot manager holds 13 at most"},
      {[](Json& d) { d["installed"] = false; },
       "boot entries on a disk the document says has no boot manager"},
      {[](Json& d) {
         // Both edits are needed. With entries left in, the document would contradict itself and
         // be refused as in the case before; emptied, it is consistent and gets as far as the
         // comparison with the disk, which still has the boot manager.
         d["installed"] = false;
         d["entries"] = Json::array();
       },
       "carries it: take it off with torvik deinstall"},
      {[](Json& d) { d["disk_sectors"] = 12345; }, "describes a disk of 12345 sectors"},
  };
  // One snapshot serves all cases: a refusal leaves the disk as it was, so the image needs no
  // rebuilding between them.
  const std::vector<std::uint8_t> before = ReadFile(disk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A copy, so that the damage of one case does not carry over and give the next one a different
    // reason.
    Json document = good;
    c.edit(document);
    const CommandRun run = RunYes({"apply", disk, Save(document)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_TRUE(ReadFile(disk) == before);
  }
  std::ofstream(Path("broken.json")) << "{\"format\": \"torvik-list\",\n  \"version\": ";
  const CommandRun broken = RunYes({"apply", disk, Path("broken.json").string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err.find("not JSON"), std::string::npos) << broken.err;
  EXPECT_NE(broken.err.find("line 2"), std::string::npos) << "the place is named";
  // A FIFO that nobody writes to reads as empty: the command never waits.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  const CommandRun fifo = RunYes({"apply", disk, Path("fifo").string()});
  EXPECT_EQ(fifo.exitCode, 1);
  EXPECT_NE(fifo.err.find("not JSON"), std::string::npos) << fifo.err;
  // A folder gets its own message instead of "not JSON": it is turned down for its file type, not
  // for its content.
  const CommandRun folderRun = RunYes({"apply", disk, folder.path.string()});
  EXPECT_EQ(folderRun.exitCode, 1);
  EXPECT_NE(folderRun.err.find("not a regular file or a pipe"), std::string::npos) << folderRun.err;
  EXPECT_TRUE(ReadFile(disk) == before);
}

// The members a script checks it has the right disk by, as sfdisk reads
// the same image.
TEST_F(ApplyTest, TheDocumentNamesTheDiskAsSfdiskDoes) {
  const std::string disk = Path("logical.img").string();
  // The label-id gives the disk a known signature, and the types 83 and 82 make the two logical
  // partitions distinguishable.
  ASSERT_TRUE(
      MakeSfdiskImage(disk, "label: dos\\nlabel-id: 0x1234abcd\\n,4M,6\\n,,5\\n,4M,83\\n,,82\\n"));
  // sfdisk reads the finished image on its own, so the expected values below do not come from the
  // code under test.
  ASSERT_EQ(
      std::system(("sfdisk -J '" + disk + "' > '" + Path("sfdisk.json").string() + "'").c_str()),
      0);
  std::ifstream in(Path("sfdisk.json"));
  const Json table = Json::parse(in)["partitiontable"];
  const Json document = Dump(disk);
  EXPECT_EQ(document["disk_sectors"], kScriptDiskSectors);
  EXPECT_EQ(document["sector_size"], table["sectorsize"]);
  EXPECT_EQ(document["holds"]["partition_table"], table["label"]);
  // sfdisk writes the id with a leading 0x and the document without it, so the prefix is added
  // before comparing: "1234abcd" becomes "0x1234abcd".
  EXPECT_EQ("0x" + document["disk_signature"].get<std::string>(), table["id"]);
  const Json& logical = document["logical_partitions"];
  ASSERT_EQ(logical.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // sfdisk lists the primary and the extended partition first, at indexes 0 and 1, so the
    // logical ones follow at 2 and 3. Their numbers start at 5 because 1 to 4 belong to the
    // primary slots, used or not.
    const Json& expected = table["partitions"][i + 2];  // sfdisk's 5 and 6
    EXPECT_EQ(logical[i]["number"], 5 + i);
    EXPECT_EQ(logical[i]["start_sector"], expected["start"]);
    EXPECT_EQ(logical[i]["sectors"], expected["size"]);
  }
  EXPECT_EQ(logical[1]["type"], 0x82);
  EXPECT_FALSE(document.contains("logical_chain_end"));
  // Installed, the table of 13 entries would hold the signature's bytes;
  // with fewer they are still the signature.
  ASSERT_EQ(RunYes({"install", disk, "1"}).exitCode, 0);
  EXPECT_EQ(Dump(disk)["disk_signature"], "00000000") << "the loader's table took its place";
}

}  // namespace
}  // namespace torvik::testing
