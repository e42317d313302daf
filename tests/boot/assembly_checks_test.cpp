// The assembly-time bounds really stop the build: each case grows one part
// of a boot program past its fixed point and expects NASM to fail, saying by
// how much. Every run writes into a folder of its own, because NASM deletes
// its output file when assembly fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

namespace {

namespace fs = std::filesystem;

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

AssembleResult Assemble(const fs::path& source, const fs::path& output) {
  const std::string command = std::string(TORVIK_NASM) + " -f bin -I" TORVIK_BOOT_DIR "/ -o '" +
                              output.string() + "' '" + source.string() + "' 2>&1";
  AssembleResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  result.status = pclose(pipe);
  return result;
}

struct OverflowCase {
  std::string source;    // file in boot/
  std::string anchor;    // the growth goes in front of this line
  std::string growth;
  std::string expected;  // part of NASM's message
};

TEST(AssemblyChecks, OverflowFailsTheBuildAndSaysByHowMuch) {
  const OverflowCase cases[] = {
      {"mbr_loader.asm", "pad_to LoaderMessageOffset", "times 12 nop",
       "loader code at LoaderMessageOffset overrun by 12 bytes"},
      {"mbr_loader.asm", "%if ($ - $$) <> LoaderMessageEnd", "db \"x\"",
       "the message must end at LoaderMessageEnd"},
      {"boot_menu.asm", "pad_to MenuCodeEnd", "times 31 nop",
       "menu code at MenuCodeEnd overrun by 3 bytes"},
      {"boot_menu.asm", "pad_to MenuYearOffset", "db 1, 2",
       "title line at MenuYearOffset overrun by 2 bytes"},
      {"boot_menu.asm", "pad_to MenuTailCodeOffset", "times 626 db 1",
       "menu text at MenuTailCodeOffset overrun by 2 bytes"},
      {"boot_menu.asm", "pad_to MenuProgramSize", "times 11 nop",
       "tail code at MenuProgramSize overrun by 3 bytes"},
      {"partition_probe.asm", "pad_to ProbeNameOffset", "times 200 nop",
       "probe code at ProbeNameOffset overrun by"},
  };
  const fs::path root = fs::temp_directory_path() / ("torvik-asm-" + std::to_string(getpid()));
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " grown before \"" + c.anchor + "\" by \"" + c.growth + "\"");
    const fs::path dir = root / std::to_string(index++);
    fs::create_directories(dir);
    std::string text = ReadText(fs::path(TORVIK_BOOT_DIR) / c.source);
    const auto at = text.find("\n" + c.anchor);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 1, c.growth + "\n");
    const fs::path source = dir / c.source;
    std::ofstream(source) << text;

    const auto result = Assemble(source, dir / "out.bin");
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
  }
  // The untouched sources still assemble, so the failures above are the growth's.
  for (const char* name : {"mbr_loader.asm", "boot_menu.asm", "partition_probe.asm"}) {
    const auto result = Assemble(fs::path(TORVIK_BOOT_DIR) / name, root / "clean.bin");
    EXPECT_EQ(result.status, 0) << name << ": " << result.output;
    EXPECT_EQ(fs::file_size(root / "clean.bin"), std::string(name) == "boot_menu.asm" ? 1536u : 512u);
  }
  fs::remove_all(root);
}

}  // namespace
