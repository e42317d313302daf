// The file dialog on a small temporary directory tree.

#include "tui/file_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/file_list.h"
#include "tui/history_store.h"
#include "tui/input_line.h"
#include "tui/terminal/headless_terminal.h"
#include "tui/wildcard.h"

namespace tui {
namespace {

namespace fs = std::filesystem;

// The list's first row on the screen: dialog at desktop row 2 is screen
// row 3, the list starts 6 rows below and 3 columns right of its corner.
constexpr int kListX = 10 + 4;
constexpr int kListY = 3 + 6;

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tui_file_dialog_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    for (const char* f : {"BOOTSECT.ORG", "boot.org", "a.ORG", "notes.txt"}) Touch(root_ / f);
    fs::create_directory(root_ / "sub");
    Touch(root_ / "sub" / "x.ORG");
    HistoryClearAll();
  }
  void TearDown() override { fs::remove_all(root_); }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

  static std::vector<std::string> Names(const FileDialog& d) {
    std::vector<std::string> names;
    for (const DirectoryEntry& e : d.Files()->Entries()) names.push_back(e.name + (e.directory ? "/" : ""));
    return names;
  }

  fs::path root_;
  HeadlessTerminal term_;
  Application app_{term_};
};

TEST(Wildcard, MatchesStarAndQuestionMarkWithCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*", "anything", true},       {"*.ORG", "BOOTSECT.ORG", true}, {"*.ORG", "boot.org", false},
      {"BOOT????.ORG", "BOOTSECT.ORG", true}, {"B?", "B", false},     {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "ab_a", false},       {"BOOTSECT.ORG", "BOOTSECT.ORG", true}, {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(ShownNameTest, FileSystemBytesBecomeCp437OrAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* shown;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"caf\u00e9", "caf\x82"},
      {"\u65e5\u672c", "??"},
      {"a\xff" "b", "a?b"},
      {"a\x80" "b", "a?b"},  // a stray continuation byte takes nothing with it
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.utf8), c.shown) << c.utf8;
}

TEST_F(FileDialogTest, ListsMatchingFilesAndEveryDirectory) {
  FileDialog d("*.ORG", "Save Bootsector", "~N~ame", 100, root_);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"../", "sub/", "BOOTSECT.ORG", "a.ORG"}));
  FileDialog plain("BOOTSECT.ORG", "Save Bootsector", "~N~ame", 100, root_);
  EXPECT_EQ(Names(plain), (std::vector<std::string>{"../", "sub/", "BOOTSECT.ORG"}));
  term_.Then([&] {
    EXPECT_TRUE(term_.Find("sub/"));
    EXPECT_TRUE(term_.Find(" Save Bootsector "));
    EXPECT_TRUE(term_.Find("Name"));
  });
  app_.ExecView(plain);
}

TEST_F(FileDialogTest, EnterOnADirectoryWalksIntoItAndBackOut) {
  FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
  fs::path inside;
  std::vector<std::string> insideNames;
  term_.PushAlt('f').PushKey(Key::Down).PushKey(Key::Enter).Then([&] {
    inside = d.Directory();
    insideNames = Names(d);
    term_.PushKey(Key::Home).PushKey(Key::Enter).PushKey(Key::Esc);
  });
  EXPECT_EQ(app_.ExecView(d), cmCancel);
  EXPECT_EQ(inside, root_ / "sub");
  EXPECT_EQ(insideNames, (std::vector<std::string>{"../", "x.ORG"}));
  EXPECT_EQ(d.Directory(), root_);
}

TEST_F(FileDialogTest, TypedNamesWalkRefilterOrAreTaken) {
  struct Case {
    const char* name;
    const char* typed;
    bool accepted;
    const char* directory;  // where the dialog is afterwards, relative to the root
    const char* firstFile;
  };
  const Case cases[] = {
      {"a directory name walks into it", "sub", false, "sub", "x.ORG"},
      {"a pattern refilters", "*.txt", false, ".", "notes.txt"},
      {"a pattern with a directory", "sub/*", false, "sub", "x.ORG"},
      {"a new file name is taken", "new.bin", true, ".", ""},
      {"a name in a subdirectory is taken", "sub/y.ORG", true, ".", ""},
      {"a name in a missing directory is refused", "nowhere/y.ORG", false, ".", "BOOTSECT.ORG"},
      {"blanks only are refused", "   ", false, ".", "BOOTSECT.ORG"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
    term_.PushText(tc.typed).PushKey(Key::Enter);
    if (!tc.accepted) term_.PushKey(Key::Esc);
    EXPECT_EQ(app_.ExecView(d), tc.accepted ? cmOK : cmCancel);
    if (tc.accepted) {
      EXPECT_EQ(d.FileName(), (root_ / tc.typed).string());
      EXPECT_EQ(d.GetData(), (DialogData{(root_ / tc.typed).string()}));
    } else {
      EXPECT_EQ(d.Directory(), std::string_view(tc.directory) == "." ? root_ : root_ / tc.directory);
      const DirectoryEntry* first = nullptr;
      for (const DirectoryEntry& e : d.Files()->Entries())
        if (!e.directory) {
          first = &e;
          break;
        }
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->name, tc.firstFile);
    }
  }
}

TEST_F(FileDialogTest, DoubleClickWalksIntoADirectoryAndTakesAFile) {
  FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
  term_.PushDoubleClick(kListX, kListY + 1);  // "sub/"
  term_.Then([&] { term_.PushDoubleClick(kListX, kListY + 1); });  // "x.ORG"
  EXPECT_EQ(app_.ExecView(d), cmOK);
  EXPECT_EQ(d.FileName(), (root_ / "sub" / "x.ORG").string());
}

TEST_F(FileDialogTest, MovingInTheListPutsTheFileNameIntoTheNameLine) {
  FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
  term_.PushAlt('f').PushKey(Key::End).PushKey(Key::Enter);
  EXPECT_EQ(app_.ExecView(d), cmOK);
  EXPECT_EQ(d.NameLine()->Text(), "a.ORG");
  EXPECT_EQ(d.FileName(), (root_ / "a.ORG").string());
}

TEST_F(FileDialogTest, HistoryOffersANameTakenBeforeButNotACancelledOne) {
  {
    FileDialog first("*.ORG", "Open", "~N~ame", 100, root_);
    term_.PushText("kept.bin").PushKey(Key::Enter);
    ASSERT_EQ(app_.ExecView(first), cmOK);
    FileDialog cancelled("*.ORG", "Open", "~N~ame", 100, root_);
    term_.PushText("dropped.bin").PushKey(Key::Esc);
    ASSERT_EQ(app_.ExecView(cancelled), cmCancel);
  }
  EXPECT_EQ(HistoryEntries(100), (std::vector<std::string>{(root_ / "kept.bin").string()}))
      << "the history keeps the full path of the file taken";
  FileDialog again("*.ORG", "Open", "~N~ame", 100, root_);
  term_.PushKey(Key::Down).Then([&] {
    EXPECT_TRUE(term_.Find("/kept.bin"));
    term_.PushKey(Key::Enter).PushKey(Key::Enter);
  });
  EXPECT_EQ(app_.ExecView(again), cmOK);
  EXPECT_EQ(again.FileName(), (root_ / "kept.bin").string());
}

}  // namespace
}  // namespace tui
