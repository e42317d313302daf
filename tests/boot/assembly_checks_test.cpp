// The assembly-time bounds really stop the build. Each area of a boot program
// ends at a fixed point (`pad_to`); how much room is left before it is read
// from NASM's listing of the sources as they are, so that the test follows
// the code as it changes. That much more in the area still assembles, one
// byte more fails, and NASM says by how much. Every run writes into a folder
// of its own, because NASM deletes its output file when assembly fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const char* const kSources[] = {"mbr_loader.asm", "boot_menu.asm", "partition_probe.asm"};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct AssembleResult {
  int status = -1;
  std::string output;
};

AssembleResult Assemble(const fs::path& source, const fs::path& output,
                        const std::optional<fs::path>& listing = std::nullopt) {
  std::string command = std::string(TORVIK_NASM) + " -f bin -I" TORVIK_BOOT_DIR "/ -o '" +
                        output.string() + "' '" + source.string() + "'";
  if (listing) command += " -l '" + listing->string() + "'";
  command += " 2>&1";
  AssembleResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  result.status = pclose(pipe);
  return result;
}

// One `pad_to offset, what` line of a source and the zero bytes it pads with.
struct Area {
  std::string line;    // the source line, as written
  std::string offset;  // the name of the fixed point
  std::string what;    // what lies before it, as the overflow message names it
  long freeBytes = -1;
};

// The areas of a source in order, their room read off NASM's listing: the
// expansion of each pad_to holds one `times` line, whose bytes are the pad
// ("00<rep 1Ch>" for many, "0000" for a few, nothing for none).
std::vector<Area> AreasOf(const std::string& source, const std::string& listing) {
  static const std::regex padLine(R"(^pad_to (\w+), (.+?)\s*$)");
  std::vector<Area> areas;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, padLine)) areas.push_back({line, m[1], m[2]});
  }
  // Listing lines: number, then offset and bytes when the line emits any,
  // then "<1>" inside a macro, then the text.
  static const std::regex timesLine(
      R"(^\s*\d+\s+(?:[0-9A-F]{8}\s+(00<rep ([0-9A-F]+)h>|(?:00)+)\s+)?<1>\s+times %1 - \(\$ - \$\$\) db 0\s*$)");
  std::istringstream listed(listing);
  std::size_t next = 0;
  bool inExpansion = false;
  for (std::string line; std::getline(listed, line) && next < areas.size();) {
    if (!inExpansion) {
      const auto at = line.find(areas[next].line);
      inExpansion = at != std::string::npos && line.find("<1>") == std::string::npos;
      continue;
    }
    std::smatch m;
    if (!std::regex_match(line, m, timesLine)) continue;
    if (m[2].matched)
      areas[next].freeBytes = std::stol(m[2], nullptr, 16);
    else
      areas[next].freeBytes = static_cast<long>(m[1].length() / 2);
    ++next;
    inExpansion = false;
  }
  return areas;
}

// The source with `growth` put in front of `anchor`, written into `dir`.
fs::path Grown(const std::string& text, const std::string& name, const std::string& anchor,
               const std::string& growth, const fs::path& dir) {
  std::string grown = text;
  const auto at = grown.find("\n" + anchor + "\n");
  if (at == std::string::npos) return {};
  grown.insert(at + 1, growth + "\n");
  fs::create_directories(dir);
  const fs::path path = dir / name;
  std::ofstream(path) << grown;
  return path;
}

TEST(AssemblyChecks, EveryAreaTakesItsRoomAndOneByteMoreFailsTheBuildSayingSo) {
  const torvik::testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  struct Fill {
    std::string source;
    Area area;
    long bytes;
    std::future<AssembleResult> result;
  };
  std::vector<Fill> fills;
  for (const char* name : kSources) {
    SCOPED_TRACE(name);
    const std::string text = ReadText(fs::path(TORVIK_BOOT_DIR) / name);
    const fs::path listing = folder.path / (std::string(name) + ".lst");
    const auto clean =
        Assemble(fs::path(TORVIK_BOOT_DIR) / name, folder.path / "clean.bin", listing);
    ASSERT_EQ(clean.status, 0) << clean.output;
    const std::vector<Area> areas = AreasOf(text, ReadText(listing));
    ASSERT_FALSE(areas.empty());
    for (const Area& area : areas) {
      ASSERT_GE(area.freeBytes, 0) << area.line << ": no pad of this area in the listing";
      // The area filled to its end, and one byte past it; the runs go on
      // side by side, each in a folder of its own.
      for (const long bytes : {area.freeBytes, area.freeBytes + 1}) {
        const fs::path dir = folder.path / std::to_string(fills.size());
        const std::string growth = bytes == 0 ? "" : "times " + std::to_string(bytes) + " db 0x90";
        const fs::path source = Grown(text, name, area.line, growth, dir);
        ASSERT_FALSE(source.empty()) << area.line;
        fills.push_back({name, area, bytes, std::async(std::launch::async, [source, dir] {
                           return Assemble(source, dir / "out.bin");
                         })});
      }
    }
  }
  for (Fill& fill : fills) {
    SCOPED_TRACE(fill.source + ": " + fill.area.line + " with " +
                 std::to_string(fill.area.freeBytes) + " bytes free, " +
                 std::to_string(fill.bytes) + " put in");
    const AssembleResult result = fill.result.get();
    if (fill.bytes == fill.area.freeBytes) {
      EXPECT_EQ(result.status, 0) << "the area's whole room must be usable:\n" << result.output;
      continue;
    }
    EXPECT_NE(result.status, 0);
    const std::string message = fill.area.what + " at " + fill.area.offset + " overrun by 1 bytes";
    EXPECT_NE(result.output.find(message), std::string::npos) << "wanted \"" << message << "\":\n"
                                                              << result.output;
  }
}

TEST(AssemblyChecks, TheLoaderMessageMustEndWhereTheLayoutSays) {
  const torvik::testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string text = ReadText(fs::path(TORVIK_BOOT_DIR) / "mbr_loader.asm");
  const fs::path source =
      Grown(text, "mbr_loader.asm", "%if ($ - $$) <> LoaderMessageEnd", "db \"x\"", folder.path);
  ASSERT_FALSE(source.empty());
  const auto result = Assemble(source, folder.path / "out.bin");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("the message must end at LoaderMessageEnd"), std::string::npos)
      << result.output;
}

TEST(AssemblyChecks, TheUntouchedSourcesAssembleToTheirSizes) {
  const torvik::testing::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  for (const char* name : kSources) {
    const auto result = Assemble(fs::path(TORVIK_BOOT_DIR) / name, folder.path / "clean.bin");
    EXPECT_EQ(result.status, 0) << name << ": " << result.output;
    EXPECT_EQ(fs::file_size(folder.path / "clean.bin"),
              std::string(name) == "boot_menu.asm" ? 1536u : 512u);
  }
}

}  // namespace
