// The modes of the real binary that need no screen: --list and --json on
// image files, and --preview with a stand-in for QEMU that records how it was
// started. None of them may change a byte of the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shared_ui/table_texts.h"
#include "install/track_model.h"
#include "tests/track_fixture.h"
#include "tests/disk/tool_made_image.h"
#include "tests/e2e/tmux_session.h"
#include "tests/temp_folder.h"
#include "tui/cp437.h"

// POSIX leaves it to the program to declare this. RunIn copies it for each child, so setenv and
// unsetenv in a test reach the binary.
extern char** environ;

namespace torvik::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = TORVIK_BINARY;

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps each byte as
// it is, which the comparisons of whole images need.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using testing::TempFolder;

// The -1 stays when the child could not be started and is also set when it did not exit normally,
// so it cannot be mistaken for an exit code.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs argv without a shell in `cwd`, standard input from /dev/null, the
// two outputs into files of `folder`; `path` replaces PATH when given.
RunResult RunIn(const TempFolder& folder, const std::vector<std::string>& argv,
                const std::string& cwd = "",
                const std::optional<std::string>& path = std::nullopt) {
  // Each run in the same folder truncates these two files again, so the texts are read into the
  // result before returning.
  const fs::path out = folder.path / "stdout";
  const fs::path err = folder.path / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its standard input gets end of file at once instead of waiting for someone
  // to type.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the child in the order added, so the test's own working directory stays
  // put and the output files are opened before the change.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The inherited PATH is dropped when a replacement is given, since two PATH entries would
    // leave it open which one the child uses.
    if (!path || std::string_view(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
  }
  if (path) env.push_back("PATH=" + *path);
  std::vector<char*> args;
  // posix_spawn wants char* but does not modify the strings, so casting the const away is harmless
  // here.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  // The pointers are taken only once env is complete, because a growing vector moves its strings
  // and would leave earlier pointers dangling.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  RunResult run;
  pid_t pid = 0;
  // This is posix_spawn and not posix_spawnp, so argv[0] must be a path. A replaced PATH affects
  // only what the child itself looks up.
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

// The bytes and the modification time of a file, to show nothing wrote it.
struct FileState {
  // The time is kept beside the bytes because a program that wrote the same bytes back would leave
  // the content equal but move the modification time.
  explicit FileState(const fs::path& path) : bytes(ReadText(path)) {
    struct stat st {};
    stat(path.c_str(), &st);
    mtime = st.st_mtim;
  }
  bool operator==(const FileState& other) const {
    return bytes == other.bytes && mtime.tv_sec == other.mtime.tv_sec &&
           mtime.tv_nsec == other.mtime.tv_nsec;
  }
  std::string bytes;
  timespec mtime{};
};

// The fixture disk of the application tests as an image file.
void WriteImage(const fs::path& path, const MemoryDevice& disk, std::uint64_t sectors) {
  std::ofstream out(path, std::ios::binary);
  // A count below the disk's size gives an image that ends early, which the test of unreadable
  // sectors uses. It must not exceed what the MemoryDevice holds.
  for (std::uint64_t s = 0; s < sectors; ++s) {
    // Sector() exists only as a non-const method; the cast is for reading alone.
    const auto sector = const_cast<MemoryDevice&>(disk).Sector(s);
    out.write(reinterpret_cast<const char*>(sector.data()),
              static_cast<std::streamsize>(sector.size()));
  }
}

// 68 sectors, or 34816 bytes. It must agree with the geometry text below, which gives cylinders,
// heads and sectors per track.
constexpr std::uint64_t kFixtureSectors = 2 * 2 * 17;
const std::string kFixtureGeometry = "2/2/17";

std::vector<testing::FixtureEntry> ThirteenNamedEntries() {
  std::vector<testing::FixtureEntry> entries;
  // Entry k gets 2k + 1 sectors, from 3 for the first to 27 for the thirteenth. The sizes all
  // differ, and each odd count halves to k whole KB, so 3 sectors show as 1 KB.
  for (int k = 1; k <= kBootEntryCount; ++k) {
    entries.push_back({0x06, static_cast<std::uint32_t>(2 * k + 1), "Entry " + std::to_string(k)});
  }
  // The bytes above 7F exercise the conversion from code page 437 to UTF-8, while the quote and
  // the backslash must be escaped in JSON to survive.
  entries[0].name =
      "\x8E"
      "rger \xAB\xAC \xDB\xB2 \"q\" \\";  // Ä « ¼ █ ▓, a quote, a backslash
  // Half of this is 1073741824 KB, which the text listing shows with a minus sign and the JSON
  // shows as a positive number.
  entries[12].sectorCount = 0x80000000u;
  return entries;
}

// The expected texts come from reading the same track in-process and building the list items from
// it, so the listing is held to what the program's own lists show and not to a second copy of the
// wording.
TEST(CommandModes, ListAndJsonOfAnInstalledImageShowWhatTheListsShow) {
  TempFolder folder;
  MemoryDevice disk(testing::kSmallDisk);
  const auto entries = ThirteenNamedEntries();
  testing::WriteInstalledTrack(disk, entries);
  const fs::path image = folder.path / "installed.img";
  WriteImage(image, disk, kFixtureSectors);
  const FileState before(image);

  TrackModel track;
  ASSERT_TRUE(ReadTrack(disk, track).Succeeded());
  const auto items = PrimaryTableItemTexts(track.CurrentMbr, track.Program);
  ASSERT_EQ(items.size(), 13u);

  const RunResult list =
      RunIn(folder, {kBinary, "--list", "--geometry", kFixtureGeometry, image.string()});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err, "");
  EXPECT_NE(list.out.find("BIOS geometry: 2 cylinders, 2 heads, 17 sectors per track"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("Boot manager: installed, 13 entries"), std::string::npos);
  for (std::size_t k = 0; k < items.size(); ++k) {
    SCOPED_TRACE(items[k]);
    // The item is size, " KB", type name, " AS " and the name: the listing
    // shows the same size text and, in UTF-8, the same name.
    const std::size_t as = items[k].find(kNameSeparator);
    // The 3 is the length of " KB", so the unit stays part of the text searched for.
    const std::string sizeText = items[k].substr(0, items[k].find(" KB") + 3);
    const std::string name = tui::Cp437ToUtf8(items[k].substr(as + kNameSeparator.size()));
    EXPECT_NE(list.out.find(sizeText + " 06 BIGDOS"), std::string::npos) << list.out;
    // BIGDOS and 12 blanks fill 18 columns before the name. The newline in the search shows that
    // the name ends its line, with nothing cut or added.
    EXPECT_NE(list.out.find("BIGDOS" + std::string(12, ' ') + name + "\n"), std::string::npos)
        << list.out;
  }
  // The thirteenth entry's size as the text listing shows it, negative like the list item; the
  // JSON check below expects the same size without the sign.
  EXPECT_NE(list.out.find("-1073741824 KB"), std::string::npos) << list.out;

  const fs::path json = folder.path / "listing.json";
  const RunResult asJson =
      RunIn(folder, {kBinary, "--json", "--geometry", kFixtureGeometry, image.string()});
  EXPECT_EQ(asJson.status, 0) << asJson.err;
  // The unnamed stream is closed at the end of the statement, so jq finds the complete file.
  std::ofstream(json) << asJson.out;
  // Going through jq proves that the output parses as JSON, and -r prints the names with their
  // escapes undone, ready to compare with plain UTF-8.
  const RunResult names = RunIn(
      folder, {"/usr/bin/jq", "-r",
               ".entries[] | \"\\(.entry)|\\(.name)|\\(.size_kb)|\\(.sectors)\"", json.string()});
  ASSERT_EQ(names.status, 0) << names.err << asJson.out;
  std::string expected;
  // The numbers come from the fixture and not from the list items, whose size text is negative for
  // the last entry. The first line begins with 1 and ends with 1|3, the last ends with
  // 1073741824|2147483648.
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::size_t as = items[k].find(kNameSeparator);
    expected += std::to_string(k + 1) + "|" +
                tui::Cp437ToUtf8(items[k].substr(as + kNameSeparator.size())) + "|" +
                std::to_string(entries[k].sectorCount / 2) + "|" +
                std::to_string(entries[k].sectorCount) + "\n";
  }
  EXPECT_EQ(names.out, expected);
  // With -e, jq exits with 0 only when its last result is neither false nor null, so the exit
  // status carries the verdict of the whole expression.
  const RunResult shape =
      RunIn(folder, {"/usr/bin/jq", "-e",
                     ".format == \"torvik-list\" and .version == 1 and .installed and "
                     "(.partitions | length) == 4 and .geometry.heads == 2 and "
                     "([.entries[].last_boot] | any | not)",
                     json.string()});
  EXPECT_EQ(shape.status, 0) << shape.out << shape.err;

  EXPECT_TRUE(FileState(image) == before) << "listing changed the image";
}

// Sectors 2 to 4 beginning B8 03 beside a sector 1 that is not the loader
// are an installation that did not finish: not installed, and said so.
TEST(CommandModes, JsonOfADiskWithoutTheBootManager) {
  // The two rounds differ only in the second byte given to the fixture, 03 or 00, so a different
  // answer can come only from that byte.
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "interrupted installation" : "plain");
    TempFolder folder;
    MemoryDevice disk(testing::kSmallDisk);
    testing::WritePlainTrack(disk, 0xB8, interrupted ? 0x03 : 0x00);
    const fs::path image = folder.path / "plain.img";
    WriteImage(image, disk, kFixtureSectors);
    // --list and --json may stand together and give the JSON form, whereas --list with --preview
    // is refused as a bad argument.
    const RunResult run = RunIn(folder, {kBinary, "--list", "--json", image.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path json = folder.path / "plain.json";
    std::ofstream(json) << run.out;
    const RunResult shape = RunIn(
        folder, {"/usr/bin/jq", "-e",
                 std::string(".installed == false and .entries == [] and "
                             "[.partitions[].type_name] == [\"BIGDOS\", \"EXTENDED\", \"unused\", "
                             "\"unused\"] and .interrupted_installation == ") +
                     (interrupted ? "true" : "false"),
                 json.string()});
    EXPECT_EQ(shape.status, 0) << run.out;
    const RunResult text = RunIn(folder, {kBinary, "--list", image.string()});
    EXPECT_NE(text.out.find("Boot manager: not installed"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Primary partitiontable"), std::string::npos) << text.out;
    // The comparison with the flag checks both directions: the sentence must appear after an
    // interrupted installation and must be absent on a plain disk.
    EXPECT_EQ(text.out.find("An earlier installation did not finish: sector 1 holds another "
                            "master boot record.") != std::string::npos,
              interrupted)
        << text.out;
  }
}

// What the disk holds as a whole, on images the tools of the field made:
// the words, and for scripts the table type, the signature on the whole
// disk and whether Install takes the disk.
TEST(CommandModes, ListingsSayWhatTheDiskHolds) {
  // One image and what is expected of it: a part of the text listing, and a jq expression that
  // must come out true for the JSON.
  struct Case {
    const char* name;
    const char* tool;
    const char* command;
    const char* holds;
    const char* jsonTest;
  };
  const Case cases[] = {
      {"dos", "sfdisk", "printf 'label: dos\\n,1M,83\\n' | sfdisk \"$IMG\"",
       "Disk holds: a DOS partition table\n",
       ".holds.partition_table == \"dos\" and .holds.whole_disk == null and "
       ".holds.fit_for_boot_manager"},
      {"gpt", "sfdisk", "printf 'label: gpt\\n,1M\\n' | sfdisk \"$IMG\"",
       "Disk holds: a GPT partition table\nInstall refuses this disk",
       ".holds.partition_table == \"gpt\" and (.holds.fit_for_boot_manager | not)"},
      {"exfat", "mkfs.exfat", "mkfs.exfat \"$IMG\"",
       "Disk holds: an exfat file system on the whole disk\nInstall refuses this disk",
       ".holds.whole_disk == \"exfat\" and .holds.whole_disk_usage == \"filesystem\" and "
       "(.holds.fit_for_boot_manager | not) and .installed == false"},
  };
  TempFolder folder;
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ToolMadeImage image =
        testing::MakeToolImage(folder.path, std::string(c.name) + ".img", 4, c.tool, c.command);
    // A tool that is not there costs only its own case. The others still run, and the reasons are
    // collected for the message at the end.
    if (image.path.empty()) {
      skipped += std::string(" ") + c.name + ": " + image.missing + ";";
      continue;
    }
    const FileState before(image.path);
    const RunResult text = RunIn(folder, {kBinary, "--list", image.path});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(c.holds), std::string::npos) << text.out;
    const RunResult json = RunIn(folder, {kBinary, "--json", image.path});
    EXPECT_EQ(json.status, 0) << json.err;
    const fs::path document = folder.path / (std::string(c.name) + ".json");
    std::ofstream(document) << json.out;
    const RunResult shape = RunIn(folder, {"/usr/bin/jq", "-e", c.jsonTest, document.string()});
    EXPECT_EQ(shape.status, 0) << json.out;
    EXPECT_TRUE(FileState(image.path) == before);
  }
  // Skipping waits until after the loop, so the images that could be made have been checked by
  // then.
  if (!skipped.empty()) GTEST_SKIP() << "not made here:" << skipped;
}

// The image file is cut after sector 1 although the fixture in memory has all its sectors, so the
// program starts normally and fails on its second read. Both modes must then print the same error
// and nothing on standard output.
TEST(CommandModes, UnreadableSectorsGiveTheScreensWordsAndExitOne) {
  TempFolder folder;
  // One sector only: sector 1 reads, sectors 2 to 4 lie past the end.
  MemoryDevice disk(testing::kSmallDisk);
  testing::WritePlainTrack(disk, 0xB8, 0x03);
  const fs::path image = folder.path / "short.img";
  WriteImage(image, disk, 1);
  const FileState before(image);
  for (const char* mode : {"--list", "--json"}) {
    SCOPED_TRACE(mode);
    const RunResult run = RunIn(folder, {kBinary, mode, image.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "") << "no half listing for a script to mistake for a whole one";
    // The whole text is compared, so any additional message on standard error fails the test as
    // well.
    EXPECT_EQ(run.err, "torvik: Reading sectors 2 to 4 failed: sector not found (04h)\n");
  }
  EXPECT_TRUE(FileState(image) == before);
}

// Opening a FIFO for reading alone waits for a writer: the modes that only
// read must refuse it at once, as the screen does.
TEST(CommandModes, AFifoIsRefusedWithoutWaitingForAWriter) {
  TempFolder folder;
  const fs::path fifo = folder.path / "fifo";
  // Nobody opens the other end, and RunIn waits without a time limit, so a mode that blocked on
  // opening would hang the test here instead of failing an expectation.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const char* mode : {"--list", "--json", "--preview"}) {
    SCOPED_TRACE(mode);
    const RunResult run = RunIn(folder, {kBinary, mode, fifo.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not a regular file or block device"), std::string::npos) << run.err;
  }
}

// A qcow2 image is no raw disk: without the server that reads it, every
// mode refuses it before reading any sector as if it were one, and names
// the package to install.
TEST(CommandModes, AContainerImageWithoutQemuNbdIsRefusedNamingThePackage) {
  TempFolder folder;
  const fs::path image = folder.path / "disk.qcow2";
  // This runs with the test's own PATH, so qemu-img must be installed; the assertion fails without
  // it.
  ASSERT_EQ(std::system(("qemu-img create -q -f qcow2 " + image.string() + " 4M").c_str()), 0);
  const FileState before(image);
  for (const char* mode : {"--list", "--json", "--preview", "--ascii"}) {
    SCOPED_TRACE(mode);
    // The temporary folder replaces PATH and holds no programs, which hides an installed qemu-nbd
    // from the binary.
    const RunResult run = RunIn(folder, {kBinary, mode, image.string()}, "", folder.path.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is a qcow2 (QEMU) image, which is opened through qemu-nbd"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("apt-get install qemu-utils"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(FileState(image) == before);
}

// The three cases are a mode without a disk, two modes at once, and a geometry with two numbers
// instead of three. Exit status 2 keeps such mistakes apart from the 1 of a disk that cannot be
// used.
TEST(CommandModes, BadArgumentsExitTwo) {
  TempFolder folder;
  // Only the first element names its type: the list's element type is deduced from it, and the
  // bare braces after it convert to that type.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{kBinary, "--list"},
        {kBinary, "--list", "--preview", "disk.img"},
        {kBinary, "--json", "--geometry", "1/2", "disk.img"}}) {
    SCOPED_TRACE(argv[1]);
    const RunResult run = RunIn(folder, argv);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the prefix.
    EXPECT_EQ(run.err.rfind("torvik: ", 0), 0u) << run.err;
  }
}

// A stand-in for QEMU that writes its arguments, one a line, beside itself.
fs::path WriteQemuStub(const TempFolder& folder) {
  // The folder is returned rather than the script, because callers put it on PATH. The arguments
  // file lands in the same folder.
  const fs::path bin = folder.path / "bin";
  fs::create_directories(bin);
  const fs::path stub = bin / "qemu-system-i386";
  // The stream is a temporary and closes with the statement; a script still open for writing could
  // be refused when it is started. Exit status 7 is easily told from the program's own 0, 1, 2 and
  // 3.
  std::ofstream(stub)
      << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit 7\n";
  fs::permissions(stub, fs::perms::owner_all);
  return bin;
}

// Builds the text the stub writes for these arguments, one per line with a newline after the last,
// so the two can be compared whole.
std::string Lines(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += w + "\n";
  return text;
}

TEST(CommandModes, PreviewStartsQemuOnASnapshotWithTheToolsGeometry) {
  TempFolder folder;
  const fs::path bin = WriteQemuStub(folder);
  MemoryDevice disk(testing::kSmallDisk);
  testing::WriteInstalledTrack(disk, {{0x06, 40, "DOS"}});
  // A comma in the name must not open a QEMU option of its own.
  const fs::path image = folder.path / "disk,snapshot=off.img";
  WriteImage(image, disk, kFixtureSectors);
  const FileState before(image);
  // The stub comes first so that it wins over an installed QEMU. The real PATH follows because the
  // script itself needs dirname.
  const std::string path = bin.string() + ":" + getenv("PATH");
  // QEMU reads a doubled comma as a literal one, so the expected argument has two where the file
  // name has one. With a single comma, snapshot=off would be taken as an option and the disk would
  // be written.
  const std::string drive = "if=none,id=disk0,format=raw,snapshot=on,file=" +
                            (folder.path / "disk,,snapshot=off.img").string();

  struct Case {
    std::vector<std::string> options;
    std::string device;
  };
  // The geometry given on the command line must reach the virtual disk number for number, whatever
  // the real size of the small image.
  const Case cases[] = {
      {{"--geometry", "100/16/63"},
       "ide-hd,drive=disk0,bus=ide.0,unit=0,bootindex=0,lcyls=100,lheads=16,lsecs=63"},
      {{"--geometry", "1024/255/63"},
       "ide-hd,drive=disk0,bus=ide.0,unit=0,bootindex=0,lcyls=1024,lheads=255,lsecs=63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    std::vector<std::string> argv = {kBinary, "--preview"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    // Relative to the folder it runs in: QEMU gets the absolute path.
    argv.push_back(image.filename().string());
    const RunResult run = RunIn(folder, argv, folder.path.string(), path);
    EXPECT_EQ(run.status, 7) << "the exit status is QEMU's: " << run.err;
    EXPECT_EQ(run.err, "");
    // The first newline must be the last character, which means exactly one line. Empty output
    // would pass this too, since both sides are then npos; the next check rules that out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    EXPECT_NE(run.out.find("To quit"), std::string::npos) << run.out;
    EXPECT_EQ(ReadText(bin / "arguments"),
              Lines({"-display", "curses", "-nic", "none", "-drive", drive, "-device", c.device}));
    // Removed so that a later round in which the stub did not start cannot pass on the arguments
    // left by this one.
    fs::remove(bin / "arguments");
  }

  // Without --geometry the image's own rule: 68 sectors without a partition
  // table guess make 2 cylinders of 16 heads and 63 sectors.
  const RunResult automatic = RunIn(folder, {kBinary, "--preview", image.string()}, "", path);
  EXPECT_EQ(automatic.status, 7) << automatic.err;
  // Only heads and sectors are checked, as the end of the last argument; the newline keeps 63 from
  // matching a longer number.
  const std::string arguments = ReadText(bin / "arguments");
  EXPECT_NE(arguments.find("lheads=16,lsecs=63\n"), std::string::npos) << arguments;

  EXPECT_TRUE(FileState(image) == before) << "the preview changed the image";
}

// The modes on a qcow2 image say what they say on the raw disk it was made
// of, and the preview hands QEMU the image in its own format; none of them
// writes to it.
TEST(CommandModes, AQcow2ImageListsAndPreviewsAsItsRawDisk) {
  TempFolder folder;
  const fs::path bin = WriteQemuStub(folder);
  const std::string path = bin.string() + ":" + getenv("PATH");
  MemoryDevice disk(testing::kSmallDisk);
  testing::WriteInstalledTrack(disk, ThirteenNamedEntries());
  const fs::path raw = folder.path / "disk.img";
  const fs::path image = folder.path / "disk.qcow2";
  WriteImage(raw, disk, kFixtureSectors);
  // The qcow2 file is converted from the raw one, so both hold the same sectors and any difference
  // in the output comes from the format.
  ASSERT_EQ(
      std::system(
          ("qemu-img convert -f raw -O qcow2 " + raw.string() + " " + image.string()).c_str()),
      0);
  const FileState before(image);
  // Replaces each occurrence of one path by the other, so that outputs naming different files can
  // be compared. The search goes on behind the inserted text, so a replacement that contained the
  // old text would not be replaced again.
  const auto named = [](std::string text, const fs::path& from, const fs::path& to) {
    for (std::size_t at = text.find(from.string()); at != std::string::npos;
         at = text.find(from.string(), at + to.string().size())) {
      text.replace(at, from.string().size(), to.string());
    }
    return text;
  };
  for (const char* mode : {"--list", "--json", "--preview"}) {
    SCOPED_TRACE(mode);
    const RunResult onRaw = RunIn(folder, {kBinary, mode, raw.string()}, "", path);
    // Read before the second run, which overwrites the file. The first two modes do not start the
    // stub, so there the text is empty and is not used.
    const std::string rawArguments = ReadText(bin / "arguments");
    const RunResult onImage = RunIn(folder, {kBinary, mode, image.string()}, "", path);
    EXPECT_EQ(onImage.status, onRaw.status) << onImage.err;
    EXPECT_EQ(onImage.err, onRaw.err);
    EXPECT_EQ(onImage.out, named(onRaw.out, raw, image));
    if (std::string(mode) == "--preview") {
      const std::string arguments = ReadText(bin / "arguments");
      EXPECT_NE(arguments.find("format=qcow2,snapshot=on,file=" + image.string() + "\n"),
                std::string::npos)
          << arguments;
      // With path and format exchanged the complete argument lists must be equal, so the geometry
      // is covered too: it must follow the disk's contents and not the size of the container file.
      EXPECT_EQ(arguments, named(named(rawArguments, raw, image), "format=raw", "format=qcow2"));
    }
  }
  EXPECT_TRUE(FileState(image) == before);
}

// Two refusals before QEMU starts: first PATH is an empty folder and the message must name both
// program and package, then the stub can be found but the geometry has too many heads.
TEST(CommandModes, PreviewWithoutQemuNamesThePackage) {
  TempFolder folder;
  fs::create_directories(folder.path / "empty");
  MemoryDevice disk(testing::kSmallDisk);
  testing::WritePlainTrack(disk, 0, 0);
  const fs::path image = folder.path / "disk.img";
  WriteImage(image, disk, kFixtureSectors);
  const RunResult run =
      RunIn(folder, {kBinary, "--preview", image.string()}, "", (folder.path / "empty").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "") << "no quit hint when nothing starts";
  EXPECT_NE(run.err.find("qemu-system-i386"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("qemu-system-x86"), std::string::npos) << run.err;

  // With the stub on PATH, the second refusal can come only from the 256 heads and not from a
  // missing program. The absent arguments file shows that nothing was started.
  const fs::path bin = WriteQemuStub(folder);
  const RunResult heads = RunIn(
      folder, {kBinary, "--preview", "--geometry", "100/256/63", image.string()}, "", bin.string());
  EXPECT_EQ(heads.status, 1);
  EXPECT_NE(heads.err.find("256 heads"), std::string::npos) << heads.err;
  EXPECT_FALSE(fs::exists(bin / "arguments"))
      << "QEMU must not start with a geometry it would change";
}

// The real QEMU in a real terminal: the boot menu of the disk appears, the
// menu's own write of sector 1 (it records every choice) lands in the
// snapshot, and the quit the hint describes ends it.
TEST(CommandModes, PreviewShowsTheBootMenuAndLeavesTheDiskAlone) {
  const char* pathVariable = getenv("PATH");
  bool haveQemu = false;
  // Walks through PATH one folder at a time. Without a colon left, substr(0, npos) takes the whole
  // rest, so the last folder is tried before the loop breaks.
  for (std::string_view rest = pathVariable ? pathVariable : ""; !haveQemu;) {
    const std::size_t colon = rest.find(':');
    haveQemu =
        access((std::string(rest.substr(0, colon)) + "/qemu-system-i386").c_str(), X_OK) == 0;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (!haveQemu) GTEST_SKIP() << "qemu-system-i386 is not installed";

  TempFolder folder;
  MemoryDevice disk(testing::kSmallDisk);
  testing::WriteInstalledTrack(disk, {{0x06, 40, "Preview entry"}});
  const fs::path image = folder.path / "preview.img";
  WriteImage(image, disk, kFixtureSectors);
  const FileState before(image);

  TmuxSession session({kBinary, "--preview", "--geometry", kFixtureGeometry, image.string()});
  ASSERT_TRUE(session.Started());
  // The wait is long because a whole machine has to boot before the menu shows the entry's name.
  ASSERT_TRUE(session.WaitFor("Preview entry", std::chrono::seconds(60))) << session.Capture();
  session.SendKeys({"Enter"});
  // Escape followed by 2 arrives as Alt-2, which in QEMU's curses display switches to the monitor,
  // where quit can be typed.
  session.SendKeys({"Escape", "2"});
  ASSERT_TRUE(session.WaitFor("(qemu)")) << session.Capture();
  session.SendLiteral("quit\r");
  const std::optional<int> status = session.WaitForExit(std::chrono::seconds(30));
  ASSERT_TRUE(status) << session.Capture();
  EXPECT_EQ(*status, 0);
  // Compared only after QEMU has ended, so a write made as late as its shutdown would show as
  // well.
  EXPECT_TRUE(FileState(image) == before) << "the preview changed the image";
}

// The commands through the binary: the exit codes scripts test, the dry
// run, and a backup in the state folder (a temporary one here) that restore
// writes back.
TEST(CommandsOfTheBinary, StopAtAWarningWriteWithYesAndRestoreFromTheBackup) {
  TempFolder folder;
  const fs::path image = folder.path / "disk.img";
  // Makes two partitions: 8 MB of type 6 marked active in slot 1, and the rest as type 83 in slot
  // 2.
  ASSERT_EQ(std::system(("truncate -s 20M '" + image.string() +
                         "' && printf 'label: dos\\n,8M,6,*\\n,,83\\n' | sfdisk -q '" +
                         image.string() + "' >/dev/null 2>&1")
                            .c_str()),
            0);
  const std::string bare = ReadText(image);
  const char* noBackup = std::getenv("TORVIK_NO_BACKUP");
  // The value is copied because the pointer from getenv may stop being valid once the environment
  // is changed below.
  const std::optional<std::string> keptNoBackup =
      noBackup ? std::optional<std::string>(noBackup) : std::nullopt;
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::optional<std::string> keptState =
      state ? std::optional<std::string>(state) : std::nullopt;
  ::unsetenv("TORVIK_NO_BACKUP");
  ::setenv("XDG_STATE_HOME", (folder.path / "state").c_str(), 1);

  const RunResult help = RunIn(folder, {kBinary, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("torvik install DISK SLOT..."), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("3 stopped at a warning"), std::string::npos);

  // The slots are given as 2 and then 1, so the menu order differs from the table's. The image has
  // 40960 sectors, which at 16 * 63 = 1008 per cylinder makes 40 whole cylinders.
  const std::vector<std::string> install = {kBinary, "install",    image.string(), "2",
                                            "1",     "--geometry", "40/16/63"};
  const RunResult stopped = RunIn(folder, install);
  EXPECT_EQ(stopped.status, 3) << stopped.err;
  // Stopping at the warning must come before any write, so the image is still as sfdisk left it.
  EXPECT_EQ(ReadText(image), bare);
  std::vector<std::string> dry = install;
  dry.push_back("--no-act");
  const RunResult report = RunIn(folder, dry);
  // A dry run ends with the status the real command would give, here the stop at the warning, but
  // prints what it would write.
  EXPECT_EQ(report.status, 3);
  EXPECT_NE(report.out.find("sector 1:\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("menu line 2"), std::string::npos) << report.out;
  std::vector<std::string> yes = install;
  yes.push_back("--yes");
  const RunResult written = RunIn(folder, yes);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_NE(ReadText(image), bare);

  const RunResult listed = RunIn(folder, {kBinary, "backups", image.string()});
  EXPECT_EQ(listed.status, 0);
  // The state folder lies inside the temporary one, so the backup's path starts with the folder's
  // name. It is taken from the first place that name appears up to the end of that line.
  const std::size_t path = listed.out.find(folder.path.string());
  ASSERT_NE(path, std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  install  "), std::string::npos);
  const std::string backup = listed.out.substr(path, listed.out.find('\n', path) - path);
  const RunResult restored = RunIn(folder, {kBinary, "restore", image.string(), backup});
  EXPECT_EQ(restored.status, 0) << restored.err;
  // Compares the complete image and not just the first track, so a stray write elsewhere by
  // install or restore would be found too.
  EXPECT_EQ(ReadText(image), bare) << "byte for byte";

  // Later tests in this process inherit the environment, so both variables are put back. This one
  // needs no else branch, as it was unset above and stays so if it had no value before.
  if (keptNoBackup) ::setenv("TORVIK_NO_BACKUP", keptNoBackup->c_str(), 1);
  if (keptState)
    ::setenv("XDG_STATE_HOME", keptState->c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace torvik::e2e
