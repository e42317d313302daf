// The file dialog on a small temporary directory tree.

#include "tui/file_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/file_list.h"
#include "tui/history_store.h"
#include "tui/input_line.h"
#include "tui/shown_path.h"
#include "tui/terminal/headless_terminal.h"
#include "tui/wildcard.h"
#include "tests/box_text.h"
#include "tests/temp_folder.h"

namespace tui {
namespace {

namespace fs = std::filesystem;

// The list's first row on the screen: dialog at desktop row 2 is screen
// row 3, the list starts 6 rows below and 3 columns right of its corner.
constexpr int kListX = 10 + 4;
// Screen cell (14, 9) is entry 0 of an unscrolled list, so entry n is clicked at kListY + n.
constexpr int kListY = 3 + 6;

// Gives a test its own file tree, a terminal fed from a queue and an application on it. A test
// queues keys and steps first; ExecView then consumes them in that order, so a step given with
// Then sees the screen as the keys before it left it.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty root, root_ / f would be a relative name and the files would land in the
    // working directory.
    ASSERT_FALSE(root_.empty());
    for (const char* f : {"BOOTSECT.ORG", "boot.org", "a.ORG", "notes.txt"}) Touch(root_ / f);
    fs::create_directory(root_ / "sub");
    Touch(root_ / "sub" / "x.ORG");
    // The history is reached by number through free functions, not through a dialog, so names
    // taken by an earlier test in the same process would still be in it.
    HistoryClearAll();
  }
  // The temporary stream closes at the end of the statement, so the file is complete when Touch
  // returns.
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

  // Keeps the order of the list and marks directories with a slash, so one comparison checks
  // names, order and kind together.
  static std::vector<std::string> Names(const FileDialog& d) {
    std::vector<std::string> names;
    for (const DirectoryEntry& e : d.Files()->Entries())
      names.push_back(e.name + (e.directory ? "/" : ""));
    return names;
  }

  // The order of these members matters: root_ is read from folder_ and app_ is built on term_.
  // Destruction runs the other way, so the application goes before its terminal and the folder
  // goes last.
  const torvik::testing::TempFolder folder_;
  const fs::path root_ = folder_.path;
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
      {"*", "anything", true},
      {"*.ORG", "BOOTSECT.ORG", true},
      {"*.ORG", "boot.org", false},
      {"BOOT????.ORG", "BOOTSECT.ORG", true},
      {"B?", "B", false},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "ab_a", false},
      {"BOOTSECT.ORG", "BOOTSECT.ORG", true},
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(ShownNameTest, FileSystemBytesBecomeCp437OrAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* shown;
  };
  // The result has one column per character, not per byte: the two bytes of the accented e become
  // 0x82, and two three-byte characters become two question marks. The literals with a broken byte
  // are split before the "b" because a hex escape would swallow it as a further digit.
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"caf\u00e9", "caf\x82"},
      {"\u65e5\u672c", "??"},
      {"a\xff"
       "b",
       "a?b"},
      {"a\x80"
       "b",
       "a?b"},  // a stray continuation byte takes nothing with it
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.utf8), c.shown) << c.utf8;
}

// A long path keeps its start and its whole last part, so that the file
// and the words after it stay in view.
TEST(ShownPathTest, ALongPathGivesWayInTheMiddle) {
  const std::string deep = "/srv" + std::string(4000, 'd') + "/BOOTSECT.ORG";
  // The start "/srv" and 100 letters, three dots and the 13 characters of "/BOOTSECT.ORG" add up
  // to 4 + 100 + 3 + 13 = 120 columns, the limit checked next.
  EXPECT_EQ(ShownPath(deep), "/srv" + std::string(100, 'd') + ".../BOOTSECT.ORG");
  EXPECT_EQ(ShownPath(deep).size(), kShownPathColumns);
  const std::string longName = "/srv/" + std::string(255, 'n');
  EXPECT_EQ(ShownPath(longName), longName) << "short enough beside its name";
  const std::string both = "/srv" + std::string(300, 'd') + "/" + std::string(255, 'n');
  // The last part is kept whole even when it breaks the limit by itself; 16 characters of the
  // start still stand before the dots: 16 + 3 + 256 = 275.
  EXPECT_EQ(ShownPath(both), "/srv" + std::string(12, 'd') + ".../" + std::string(255, 'n'));
  EXPECT_EQ(ShownPath("/tmp/caf\u00e9"), "/tmp/caf\x82");
}

TEST_F(FileDialogTest, ListsMatchingFilesAndEveryDirectory) {
  // The number 100 names the history list behind the name line; the history tests below read and
  // fill the same one.
  FileDialog d("*.ORG", "Save Bootsector", "~N~ame", 100, root_);
  // Directories come first and need not match the pattern. "boot.org" is missing because case
  // counts, and "BOOTSECT.ORG" stands before "a.ORG" because capitals sort before small letters.
  EXPECT_EQ(Names(d), (std::vector<std::string>{"../", "sub/", "BOOTSECT.ORG", "a.ORG"}));
  FileDialog plain("BOOTSECT.ORG", "Save Bootsector", "~N~ame", 100, root_);
  EXPECT_EQ(Names(plain), (std::vector<std::string>{"../", "sub/", "BOOTSECT.ORG"}));
  // No key follows this step, so the run ends because the input does; its result is not looked at.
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
  // Alt-F moves to the list, which starts on "../"; Down reaches "sub/" and Enter opens it. The
  // step must record the directory at this point, because Home and Enter then go back through
  // "../" before Esc closes the dialog.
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
      // A typed name is completed to a full path from the directory shown, and the file need not
      // exist: "sub/y.ORG" gives root_ / "sub/y.ORG" while the dialog itself stays in the root.
      EXPECT_EQ(d.FileName(), (root_ / tc.typed).string());
      EXPECT_EQ(d.GetData(), (DialogData{(root_ / tc.typed).string()}));
    } else {
      // Paths compare by their text, so root_ / "." would differ from root_; the dot is therefore
      // turned into the root itself.
      EXPECT_EQ(d.Directory(),
                std::string_view(tc.directory) == "." ? root_ : root_ / tc.directory);
      // Finds the first entry that is a file, past "../" and the subdirectories, as a sign of the
      // filter in force. The assertion after the loop keeps a list without files from being read
      // through a null pointer.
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
  // Both clicks hit the same cell, since entry 1 is "sub/" in the root and "x.ORG" inside it. The
  // second is queued from a step so that it comes after the first has changed the list.
  term_.PushDoubleClick(kListX, kListY + 1);                       // "sub/"
  term_.Then([&] { term_.PushDoubleClick(kListX, kListY + 1); });  // "x.ORG"
  EXPECT_EQ(app_.ExecView(d), cmOK);
  EXPECT_EQ(d.FileName(), (root_ / "sub" / "x.ORG").string());
}

TEST_F(FileDialogTest, MovingInTheListPutsTheFileNameIntoTheNameLine) {
  FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
  // End lands on "a.ORG", the last of the four entries, and Enter takes what the move has put into
  // the name line.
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
  // Down in the name line opens the history; the first Enter picks the item and the second takes
  // the name in the dialog.
  term_.PushKey(Key::Down).Then([&] {
    EXPECT_TRUE(term_.Find("/kept.bin"));
    term_.PushKey(Key::Enter).PushKey(Key::Enter);
  });
  EXPECT_EQ(app_.ExecView(again), cmOK);
  EXPECT_EQ(again.FileName(), (root_ / "kept.bin").string());
}

// The history gives back the exact bytes of the file taken, and shows a
// long path by its end, where the file's name is.
TEST_F(FileDialogTest, AHistoryItemIsTakenByItsValueAndShownByItsEnd) {
  const fs::path deep = root_ / std::string(60, 'd');
  fs::create_directory(deep);
  const std::string value = (deep /
                             "sav\xff"
                             "ed.bin")
                                .string();
  // An item carries a text to show and a value to use. The byte 0xFF shows as a question mark,
  // from which it could not be recovered, so the value has to travel beside the text.
  HistoryAdd(100, HistoryItem{ShownName(value), value});
  FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
  term_.PushKey(Key::Down).Then([&] {
    EXPECT_TRUE(term_.Find("dddd/sav?ed.bin"));
    term_.PushKey(Key::Enter).PushKey(Key::Enter);
  });
  EXPECT_EQ(app_.ExecView(d), cmOK);
  EXPECT_EQ(d.FileName(), value);
}

// Every name that cannot be taken says why, and the dialog stays open.
TEST_F(FileDialogTest, ANameThatCannotBeTakenIsRefusedInWords) {
  struct Case {
    const char* typed;
    const char* words;  // a part of the message that fits one row of it
  };
  const Case cases[] = {
      {"nosuch/x", "No such file or directory"}, {"**/*", "may stand only"},
      {"sub*/x.ORG", "may stand only"},          {"   ", "Type a file name"},
      {"notes.txt/x", "is not a folder"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.typed);
    FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
    bool shown = false;
    // Enter on the name opens the message box, so this step runs inside the nested run and its
    // Enter closes the box. The step queued after it runs in the dialog again.
    term_.PushText(tc.typed).PushKey(Key::Enter).Then([&] {
      shown = torvik::testing::ShownInBox(term_, tc.words) && term_.Find("Error").has_value();
      term_.PushKey(Key::Enter);
    });
    term_.Then([&] {
      EXPECT_FALSE(term_.Find("Error")) << "the box is gone, the dialog stays";
      term_.PushKey(Key::Esc);
    });
    EXPECT_EQ(app_.ExecView(d), cmCancel);
    // The finding is kept in a variable and checked here, so that the test also fails if the step
    // did not run.
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.Directory(), root_);
  }
}

TEST_F(FileDialogTest, ALeadingTildeIsTheHomeFolder) {
  const char* oldHome = std::getenv("HOME");
  // A copy is needed because setenv may invalidate the text that getenv pointed to.
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  fs::create_directory(root_ / "home");
  ::setenv("HOME", (root_ / "home").c_str(), 1);
  {
    FileDialog walks("*.ORG", "Open", "~N~ame", 100, root_);
    term_.PushText("~").PushKey(Key::Enter).PushKey(Key::Esc);
    app_.ExecView(walks);
    EXPECT_EQ(walks.Directory(), root_ / "home");
  }
  // A tilde means the home folder when it stands alone or before a slash; "~other" is an ordinary
  // file name in the directory shown.
  for (const auto& [typed, taken] : {std::pair{"~/saved.bin", root_ / "home" / "saved.bin"},
                                     std::pair{"~other", root_ / "~other"}}) {
    FileDialog d("*.ORG", "Open", "~N~ame", 100, root_);
    term_.PushText(typed).PushKey(Key::Enter);
    EXPECT_EQ(app_.ExecView(d), cmOK) << typed;
    // The parent is made canonical without the file name, because canonical fails on a path that
    // does not exist and neither file is created.
    EXPECT_EQ(d.FileName(), fs::canonical(taken.parent_path()) / taken.filename()) << typed;
  }
  // An unset HOME is not the same as an empty one, so it is removed again. The checks above use
  // EXPECT, which carries on after a failure, so the restoring is still reached.
  if (oldHome != nullptr)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST_F(FileDialogTest, AFolderRemovedWhileShownSaysSoAtTheNextOpen) {
  fs::create_directory(root_ / "brief");
  FileDialog d("*.ORG", "Open", "~N~ame", 100, root_ / "brief");
  bool refused = false;
  // Three steps follow the removal: Enter makes the dialog look at the folder again, the box with
  // the reason is closed, and then the list itself must show the notice.
  term_.Then([&] {
    fs::remove(root_ / "brief");
    term_.PushKey(Key::Enter);
  });
  term_.Then([&] {
    refused = torvik::testing::ShownInBox(term_, "No such file or directory");
    term_.PushKey(Key::Enter);
  });
  term_.Then([&] {
    const auto notice = term_.Find("cannot read this folder:");
    ASSERT_TRUE(notice);
    // The reason stands one row below the notice, and 25 is the length of "No such file or
    // directory".
    EXPECT_EQ(term_.TextAt(notice->x, notice->y + 1, 25), "No such file or directory");
    term_.PushKey(Key::Esc);
  });
  EXPECT_EQ(app_.ExecView(d), cmCancel);
  EXPECT_TRUE(refused);
}

TEST_F(FileDialogTest, AGoneWorkingFolderIsShownAndAFullPathStillTaken) {
  // Must be read before the folder is removed, as the working directory cannot be asked for
  // afterwards.
  const fs::path old = fs::current_path();
  fs::create_directory(root_ / "gone");
  fs::current_path(root_ / "gone");
  fs::remove(root_ / "gone");
  // Without a directory argument the dialog starts in the working folder, which no longer exists.
  FileDialog d("*.ORG", "Open", "~N~ame", 100);
  term_.Then([&] {
    EXPECT_TRUE(term_.Find("the working folder is gone"));
    EXPECT_TRUE(term_.Find("cannot read this folder"));
    term_.PushText("relative.bin").PushKey(Key::Enter);
  });
  term_.Then([&] {
    EXPECT_TRUE(term_.Find("Error"));
    // Enter closes the box; the full path typed next replaces the refused name, and it needs no
    // working folder to be complete.
    term_.PushKey(Key::Enter).PushText((root_ / "full.bin").string()).PushKey(Key::Enter);
  });
  // The result is held back so that the process is in an existing folder again before the checks.
  const Command result = app_.ExecView(d);
  fs::current_path(old);
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(d.FileName(), (root_ / "full.bin").string());
}

// Root reads every folder: the listing runs as an ordinary user there.
TEST_F(FileDialogTest, AFolderThatCannotBeReadIsListedWithTheReason) {
  fs::create_directory(root_ / "closed");
  ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
  // Mode 0311 lets others pass through the folder but not list it. The root folder was opened with
  // 0755 first so that the child can reach it after changing its user.
  ASSERT_EQ(::chmod((root_ / "closed").c_str(), 0311), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child gives up its group before its user, since it would no longer have the right to
  // afterwards. It leaves through _exit so that it runs none of the parent's cleanup or test
  // reporting; code 3 means it could not change its user, code 1 that the listing was wrong.
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    const DirectoryListing listing = ListDirectory(root_ / "closed", "*");
    // Even an unreadable folder lists "..", which leaves a way out of it.
    const bool parentOnly = listing.entries == std::vector<DirectoryEntry>{{"..", true}};
    _exit(listing.error == "Permission denied" && parentOnly ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod((root_ / "closed").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an ordinary user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the listing says \"Permission denied\"";
}

}  // namespace
}  // namespace tui
