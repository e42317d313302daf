#pragma once
// The table of commands beside the dialog runs they stand for: for each the
// command line and the keys of the headless screen that do the same, on the
// same sfdisk image.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/manager_app.h"
#include "tests/doubles/memory_device.h"
#include "tests/app/script_commands/script_disk_fixture.h"
#include "tui/terminal/headless_terminal.h"

namespace torvik::testing {

using Screen = tui::HeadlessTerminal;

// Presses Enter on every box until `text` shows, then sends `keys`: a
// dozen steps at most, each running once the keys before it were taken.
inline void AnswerBoxesUntil(Screen& screen, std::string text, std::function<void()> keys) {
  auto done = std::make_shared<bool>(false);
  constexpr int kMostBoxes = 12;
  for (int step = 0; step < kMostBoxes; ++step) {
    screen.Then([&screen, text, keys, done, last = step == kMostBoxes - 1] {
      if (*done) return;
      if (screen.Find(text)) {
        *done = true;
        keys();
      } else if (last) {
        ADD_FAILURE() << "never showed: " << text;
      } else {
        screen.PushKey(tui::Key::Enter);
      }
    });
  }
}

// The install dialog: each row of the left list as it stands, moved right.
inline void MoveRows(Screen& screen, std::initializer_list<int> rows) {
  constexpr int kOldListX = 4, kListY = 9;
  screen.PushAlt('i');
  for (int row : rows) screen.PushClick(kOldListX, kListY + row).PushChar('>');
}

// Entry k of the main window's "Primary partitiontable" (rows from 3).
inline void FocusEntry(Screen& screen, int k) { screen.PushClick(10, 2 + k); }

enum class Start { Bare, OneEntry, ThreeEntries };

struct Case {
  const char* name;
  Start start;
  // After `torvik`; "@disk" is the image, "@saved" a saved boot sector.
  std::vector<std::string> command;
  // The keys of the screen; `saved` is the path of the saved boot sector.
  std::function<void(Screen&, const std::string& saved)> keys;
  // The dialog ends the tool itself (deinstallation): its quit, not Alt-X,
  // ends the run, so the steps after it never come.
  bool endsTool = false;
};

inline const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"install on a bare disk, keeping sector 1",
       Start::Bare,
       {"install", "@disk", "3", "1", "--save-old", "@saved"},
       [](Screen& s, const std::string& saved) {
         MoveRows(s, {2, 0});
         s.PushChar('o');
         s.Then([&s, saved] { s.PushText(saved).PushKey(tui::Key::Enter); });
         AnswerBoxesUntil(s, "Activate Boot-Manager now?", [&s] { s.PushChar('y'); });
       }},
      {"install onto the boot manager",
       Start::OneEntry,
       {"install", "@disk", "4", "1"},
       [](Screen& s, const std::string&) {
         MoveRows(s, {3, 0});
         s.PushChar('o');
         AnswerBoxesUntil(s, "Activate Boot-Manager now?", [&s] { s.PushChar('y'); });
       }},
      {"remove",
       Start::ThreeEntries,
       {"remove", "@disk", "2"},
       [](Screen& s, const std::string&) {
         FocusEntry(s, 2);
         s.PushAlt('r').PushChar('y').PushAlt('s');
       }},
      {"edit name, position and type",
       Start::ThreeEntries,
       {"edit", "@disk", "2", "--name", "Linux root", "--first", "1/0/1", "--last", "$1/15/63",
        "--type", "0B"},
       [](Screen& s, const std::string&) {
         FocusEntry(s, 2);
         s.PushAlt('e');
         s.Then([&s] {
           s.PushText("Linux root");
           for (const char* text : {"1", "0", "1", "$1", "15", "63"}) {
             s.PushKey(tui::Key::Tab).PushText(text);
           }
           s.PushAlt('o');
         });
         s.Then([&s] {
           EXPECT_TRUE(s.Find("Enter partition id"));
           s.PushText("0Bh").PushKey(tui::Key::Enter);
         });
         s.Then([&s] { s.PushAlt('s'); });
       }},
      {"add",
       Start::ThreeEntries,
       {"add", "@disk", "--name", "Free"},
       [](Screen& s, const std::string&) {
         s.PushAlt('a');
         s.Then([&s] { s.PushText("Free").PushAlt('o'); });
         s.Then([&s] { s.PushAlt('s'); });
       }},
      {"dummy",
       Start::ThreeEntries,
       {"dummy", "@disk"},
       [](Screen& s, const std::string&) {
         s.PushAlt('d');
         AnswerBoxesUntil(s, "Dummy", [&s] { s.PushAlt('s'); });
       }},
      {"deinstall",
       Start::ThreeEntries,
       {"deinstall", "@disk", "--from", "@saved"},
       [](Screen& s, const std::string& saved) {
         s.PushAlt('t').PushChar('y');
         s.Then([&s, saved] { s.PushText(saved).PushKey(tui::Key::Enter); });
         AnswerBoxesUntil(s, "Click \"YES\"", [&s] { s.PushChar('y'); });
         AnswerBoxesUntil(s, "Please reboot", [&s] { s.PushKey(tui::Key::Enter); });
       },
       true},
  };
  return cases;
}

// The bytes the dialog run leaves: the real application on an in-memory
// disk holding `image`; true when every step ran and the tool then ended.
inline bool RunDialog(const Case& c, std::vector<std::uint8_t>& image, const std::string& saved,
                      StartupOptions options = {}) {
  MemoryDevice disk(kScriptGeometry, image.size() / kSectorSize);
  std::ranges::copy(image, disk.Bytes().begin());
  Screen screen;
  TrackModel track;
  DiskGeometry geometry;
  ManagerApp app(screen, disk, track, geometry, options);
  c.keys(screen, saved);
  bool lastStepRan = false;
  std::string rows;
  screen.Then([&] {
    lastStepRan = true;
    for (int y = 0; y < 25; ++y) rows += screen.RowText(y) + "\n";
    // Deinstallation ends the tool itself; anything else ends by Alt-X.
    screen.PushAlt('x');
  });
  app.Run();
  image.assign(disk.Bytes().begin(), disk.Bytes().end());
  const bool ended = !app.Terminating() && (lastStepRan != c.endsTool);
  if (!ended) {
    for (int y = 0; y < 25; ++y) rows += screen.RowText(y) + "\n";
    ADD_FAILURE() << "the screen at the last step, and where the input ran out:\n" << rows;
  }
  return ended;
}

// The image a case starts from, under `name`: the sfdisk one, with the
// boot manager put on by the install command where the case asks for it.
// BOOTSECT.ORG beside it holds sfdisk's sector 1.
inline std::string StartImage(ScriptDiskTest& test, const Case& c, const std::string& name) {
  const std::string disk = test.ThreePartitionImage(name);
  const std::vector<std::uint8_t> bare = ReadFile(disk);
  WriteFile(test.Path("BOOTSECT.ORG"), std::span(bare).first(512));
  if (c.start == Start::OneEntry) {
    EXPECT_EQ(test.RunYes({"install", disk, "1"}).exitCode, 0);
  } else if (c.start == Start::ThreeEntries) {
    EXPECT_EQ(test.RunYes({"install", disk, "1", "2", "3"}).exitCode, 0);
  }
  return disk;
}

// The case's command line for `disk`; a saved boot sector to be written
// goes to `newSaved`.
inline std::vector<std::string> CommandOf(ScriptDiskTest& test, const Case& c,
                                          const std::string& disk, const std::string& newSaved) {
  std::vector<std::string> args;
  for (const std::string& arg : c.command) {
    args.push_back(arg == "@disk" ? disk
                   : arg == "@saved"
                       ? (c.start == Start::Bare ? newSaved : test.Path("BOOTSECT.ORG").string())
                       : arg);
  }
  return args;
}

}  // namespace torvik::testing
