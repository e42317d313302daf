// What the real binary reads of the disk before it shows anything: sector 1
// once (the geometry of an image comes from that same read) and sectors 2
// to 4, traced at the system calls by strace, for --list and the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/e2e/pty_session.h"
#include "tests/temp_folder.h"
#include "tests/e2e/tmux_session.h"

namespace torvik::e2e {
namespace {

const std::string kBinary = TORVIK_BINARY;
const std::string kDemoImage = TORVIK_DEMO_IMAGE;

// Every read of `path` in the first track (sectors 1 to 4), from an strace
// log written with -y: "LENGTH at OFFSET", or "LENGTH by CALL" for a read at
// the file position.
std::vector<std::string> ReadsOf(const std::string& log, const std::string& path) {
  std::ifstream in(log);
  const std::regex positioned(R"(pread64\(\d+<([^>]*)>, .*, (\d+), (\d+)\) = )");
  const std::regex sequential(R"((read|readv|preadv2?)\(\d+<([^>]*)>, .*, (\d+)\) = )");
  std::vector<std::string> reads;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, positioned) && m[1] == path) {
      // Beyond the first track: the look for a container's footer.
      if (std::stoull(m[3].str()) >= 4 * 512) continue;
      reads.push_back(m[2].str() + " at " + m[3].str());
    } else if (std::regex_search(line, m, sequential) && m[2] == path) {
      reads.push_back(m[3].str() + " by " + m[1].str());
    }
  }
  return reads;
}

// An image partitioned by sfdisk: one FAT16 partition from 1 MiB on.
void PartitionWithSfdisk(const std::string& path) {
  ASSERT_EQ(RunProcess({"truncate", "-s", "8M", path}).status, 0);
  const auto made =
      RunProcess({"sh", "-c", "echo 'start=2048, type=6, bootable' | sfdisk --quiet \"$0\"", path});
  ASSERT_EQ(made.status, 0) << made.output;
}

TEST(StartupReads, SectorOneOnceThenSectorsTwoToFour) {
  const testing::TempImage demo = testing::TempImage::CopyOf(kDemoImage, "reads-demo.img");
  const testing::TempImage partitioned(0, "reads-sfdisk.img");
  PartitionWithSfdisk(partitioned.Path());
  const std::vector<std::string> expected = {"512 at 0", "1536 at 512"};
  for (const std::string* image : {&demo.Path(), &partitioned.Path()}) {
    const testing::TempFolder folder;
    const std::string listLog = (folder.path / "list.log").string();
    const std::string screenLog = (folder.path / "screen.log").string();
    // LeakSanitizer cannot work under ptrace: a sanitizer build is traced
    // without it.
    const std::vector<std::string> trace = {"/usr/bin/strace",
                                            "-f",
                                            "-qq",
                                            "-y",
                                            "-E",
                                            "ASAN_OPTIONS=detect_leaks=0",
                                            "-e",
                                            "trace=read,readv,pread64,preadv,preadv2"};
    {
      SCOPED_TRACE(*image + " --list");
      std::vector<std::string> argv = trace;
      argv.insert(argv.end(), {"-o", listLog, kBinary, "--list", *image});
      const auto listed = RunProcess(argv);
      ASSERT_EQ(listed.status, 0) << listed.output;
      // Then libblkid's probe of what the disk holds, which the listing
      // reports: on a descriptor of its own, after the two transfers.
      const std::vector<std::string> reads = ReadsOf(listLog, *image);
      ASSERT_GE(reads.size(), expected.size());
      EXPECT_EQ(std::vector<std::string>(reads.begin(), reads.begin() + 2), expected);
    }
    {
      SCOPED_TRACE(*image + " on the screen");
      std::vector<std::string> argv = trace;
      argv.insert(argv.end(), {"-o", screenLog, kBinary, *image});
      PtySession session(argv, {});
      ASSERT_TRUE(session.WaitForOutput("partitiontable")) << session.Output();
      session.Type("\x1bx");
      ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Output();
      EXPECT_EQ(ReadsOf(screenLog, *image), expected);
    }
  }
}

// Every read of the guest's first track that went over NBD, from the log
// libnbd writes with LIBNBD_DEBUG=1: "LENGTH at OFFSET". The copy of the
// first MiB that libblkid probes is left out.
std::vector<std::string> NbdReadsOf(const std::string& log) {
  std::ifstream in(log);
  const std::regex read(R"(nbd_pread: enter: buf=<buf> count=(\d+) offset=(\d+))");
  std::vector<std::string> reads;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, read)) continue;
    if (std::stoull(m[2].str()) >= 4 * 512 || std::stoull(m[1].str()) > 4 * 512) continue;
    reads.push_back(m[1].str() + " at " + m[2].str());
  }
  return reads;
}

// A qcow2 image, served by qemu-nbd: its geometry comes from the same read
// of sector 1, and the probe's copy is made only when a probe asks.
TEST(StartupReads, OverNbdSectorOneOnceThenSectorsTwoToFour) {
  const testing::TempFolder folder;
  const std::string image = (folder.path / "reads.qcow2").string();
  const auto converted =
      RunProcess({"qemu-img", "convert", "-f", "raw", "-O", "qcow2", kDemoImage, image});
  ASSERT_EQ(converted.status, 0) << converted.output;
  const std::vector<std::string> expected = {"512 at 0", "1536 at 512"};
  const std::string listLog = (folder.path / "list.log").string();
  const std::string screenLog = (folder.path / "screen.log").string();
  {
    SCOPED_TRACE("--list");
    const auto listed = RunProcess(
        {"sh", "-c", "LIBNBD_DEBUG=1 \"$0\" --list \"$1\" 2>\"$2\"", kBinary, image, listLog});
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_EQ(NbdReadsOf(listLog), expected);
  }
  {
    SCOPED_TRACE("on the screen");
    PtySession session(
        {"/bin/sh", "-c", "LIBNBD_DEBUG=1 exec \"$0\" \"$1\" 2>\"$2\"", kBinary, image, screenLog},
        {});
    ASSERT_TRUE(session.WaitForOutput("partitiontable")) << session.Output();
    session.Type("\x1bx");
    ASSERT_EQ(session.WaitForExit(), std::optional<int>(0)) << session.Output();
    EXPECT_EQ(NbdReadsOf(screenLog), expected);
    std::ifstream in(screenLog);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("count=1048576"), std::string::npos) << "the probe's copy was made unasked";
  }
}

}  // namespace
}  // namespace torvik::e2e
