// A random user: a seeded stream of keys and clicks, biased toward the
// tool's hot keys and the keys of its dialogs, fed into the headless tool
// over the demo disk with the boot manager on it. Nothing may crash or hang,
// and every write to the disk must come right after a confirmation: the
// Save command, or Yes to one of the two questions that write.
//
// The stream has 100 000 events; TORVIK_RANDOM_USER_EVENTS makes it shorter
// (the sanitizer preset sets it). The run works in a temporary folder, and
// a file name the user walks out of it to is put back into it, so that the
// file dialogs write nowhere else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "shared_ui/commands.h"
#include "app/manager_app.h"
#include "boot/demo_install.h"
#include "tests/doubles/forwarding_device.h"
#include "tests/doubles/memory_device.h"
#include "install/saved_boot_sector.h"
#include "install/ui/install_dialog.h"
#include "tools/demo_image.h"
#include "tui/commands.h"
#include "tui/event.h"
#include "tui/file_dialog.h"
#include "tui/history_store.h"
#include "tui/palette.h"
#include "tui/terminal/headless_terminal.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDeinstallQuestion = "Click \"YES\" to write bootsector!";

std::size_t StreamLength() {
  if (const char* text = std::getenv("TORVIK_RANDOM_USER_EVENTS")) {
    if (const long n = std::atol(text); n > 0) return static_cast<std::size_t>(n);
  }
  return 100000;
}

// The seed of the stream: fixed, so that a run repeats; another one for an
// exploratory run.
std::uint32_t StreamSeed() {
  if (const char* text = std::getenv("TORVIK_RANDOM_USER_SEED")) {
    if (const long n = std::atol(text); n > 0) return static_cast<std::uint32_t>(n);
  }
  return 20261220;
}

// The next event of a user who knows the hot keys but not what they do.
class RandomUser {
 public:
  explicit RandomUser(std::uint32_t seed) : random_(seed) {}

  tui::Event Next() {
    const int pick = Below(100);
    if (pick < 22) return Alt(kHotKeys[Below(sizeof kHotKeys - 1)]);
    if (pick < 23) return Below(3) == 0 ? Alt('x') : Key(tui::Key::F1);
    if (pick < 33) return Key(Below(2) == 0 ? tui::Key::Tab : tui::Key::ShiftTab);
    if (pick < 43) return Key(tui::Key::Enter);
    if (pick < 50) return Key(tui::Key::Esc);
    if (pick < 58) return Char("yYnN"[Below(4)]);
    if (pick < 70) return Key(kMoves[Below(std::size(kMoves))]);
    if (pick < 82) return Char(kTyped[Below(sizeof kTyped - 1)]);
    if (pick < 84) return Key(Below(2) == 0 ? tui::Key::Backspace : tui::Key::Delete);
    return Click();
  }

  // A click somewhere on the 80 x 25 screen, now and then a double one.
  bool DoubleClickNext() { return Below(4) == 0; }

 private:
  static constexpr char kHotKeys[] = "aerlsdtiokncy";
  static constexpr tui::Key kMoves[] = {tui::Key::Up,     tui::Key::Down,    tui::Key::Left,
                                        tui::Key::Right,  tui::Key::Home,    tui::Key::End,
                                        tui::Key::PageUp, tui::Key::PageDown};
  static constexpr char kTyped[] = "abcdefxyzAEIOS0123456789$- ";

  int Below(std::size_t n) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random_);
  }
  static tui::Event Key(tui::Key key) { return tui::Event::FromKey(key); }
  static tui::Event Char(char c) {
    return tui::Event::FromKey(tui::Key::Char, static_cast<std::uint8_t>(c));
  }
  static tui::Event Alt(char c) {
    return tui::Event::FromKey(tui::Key::Char, static_cast<std::uint8_t>(c), true);
  }
  tui::Event Click() {
    return tui::Event::FromMouse(Below(80), Below(25), tui::MouseAction::Press);
  }

  std::mt19937 random_;
};

// What the user saw when the event now being handled arrived: whether one
// of the questions that write was on the screen, and whether the event
// presses its Yes button (its hot key, Enter or the space bar on the
// focused Yes, or the mouse on it).
class WatchingTerminal : public tui::HeadlessTerminal {
 public:
  std::optional<tui::Event> NextEvent(int timeoutMs) override {
    std::optional<tui::Event> event = HeadlessTerminal::NextEvent(timeoutMs);
    yesToQuestion_ = event && PressesYes(*event);
    if (event) {
      lastEvent_ = event->kind == tui::EventKind::Key
                       ? "key " + std::to_string(static_cast<int>(event->key.key)) + " ch " +
                             std::to_string(event->key.ch) + (event->key.alt ? " alt" : "")
                   : event->kind == tui::EventKind::Mouse
                       ? "mouse " + std::to_string(event->mouse.x) + "," +
                             std::to_string(event->mouse.y) + " action " +
                             std::to_string(static_cast<int>(event->mouse.action))
                       : "other " + std::to_string(static_cast<int>(event->kind));
    }
    // Out of input every loop must end; one that keeps asking would hang.
    if (event && event->kind == tui::EventKind::Terminate && ++endsGiven_ > kEndsAllowed) {
      std::fprintf(stderr, "the tool keeps asking for input after the end of the stream\n");
      std::abort();
    }
    return event;
  }
  bool YesToQuestion() const { return yesToQuestion_; }
  const std::string& LastEvent() const { return lastEvent_; }

 private:
  bool PressesYes(const tui::Event& event) const {
    if (!Find(kActivateQuestion) && !Find(kDeinstallQuestion)) return false;
    const auto yes = Find("Yes");
    if (!yes) return false;
    if (event.kind == tui::EventKind::Key) {
      const tui::KeyEvent& key = event.key;
      if (key.key == tui::Key::Char && (key.ch == 'y' || key.ch == 'Y')) return true;
      const bool focused = Attr(yes->x + 1, yes->y) == tui::palette::kButtonFocused;
      return focused &&
             (key.key == tui::Key::Enter || (key.key == tui::Key::Char && key.ch == ' '));
    }
    if (event.kind == tui::EventKind::Mouse) {
      // A button's bounds take its text row and the shadow row below it.
      return (event.mouse.y == yes->y || event.mouse.y == yes->y + 1) &&
             event.mouse.x >= yes->x - 4 && event.mouse.x <= yes->x + 6;
    }
    return false;
  }

  static constexpr int kEndsAllowed = 1000;
  bool yesToQuestion_ = false;
  std::string lastEvent_;
  int endsGiven_ = 0;
};

// The tool as the user runs it, telling when it handles the Save command,
// and keeping the names of the file dialogs inside the run's folder.
class WatchedApp : public ManagerApp {
 public:
  WatchedApp(WatchingTerminal& terminal, SectorDevice& disk, TrackModel& track,
             DiskGeometry& geometry, const fs::path& folder)
      : ManagerApp(terminal, disk, track, geometry), folder_(folder) {}

  void HandleEvent(tui::Event& event) override {
    const bool save = event.kind == tui::EventKind::Command && event.command == cmSave;
    if (save) saving_ = true;
    ManagerApp::HandleEvent(event);
    if (save) saving_ = false;
  }

  std::uint16_t ExecDialogData(std::unique_ptr<tui::Dialog> dialog,
                               tui::DialogData* data) override {
    const bool fileDialog = dynamic_cast<tui::FileDialog*>(dialog.get()) != nullptr;
    const std::uint16_t result = ManagerApp::ExecDialogData(std::move(dialog), data);
    if (fileDialog && data != nullptr && !data->empty()) {
      if (auto* path = std::get_if<std::string>(&data->front());
          path != nullptr && !path->empty() && fs::absolute(*path).parent_path() != folder_) {
        *path = (folder_ / fs::path(*path).filename()).string();
        ++redirectedNames;
      }
    }
    return result;
  }

  bool Saving() const { return saving_; }
  int redirectedNames = 0;

 private:
  fs::path folder_;
  bool saving_ = false;
};

// The disk of the run: every write is passed on and judged.
class JudgedDisk : public ForwardingDevice {
 public:
  explicit JudgedDisk(MemoryDevice& inner) : ForwardingDevice(inner) {}
  std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                     std::uint8_t sectorByte, std::uint8_t count,
                     std::span<const std::uint8_t> buffer) override {
    ++writes;
    if (app != nullptr && app->Saving()) {
      ++savedWrites;
    } else if (terminal != nullptr && terminal->YesToQuestion()) {
      ++confirmedWrites;
    } else {
      unconfirmed.push_back("sector " + std::to_string(sectorByte & 0x3F) + " x" +
                            std::to_string(count) + " after event " + std::to_string(eventsFed) +
                            " (" + (terminal ? terminal->LastEvent() : "") + ")" +
                            ", screen before it:\n" + (terminal ? ScreenText(*terminal) : ""));
    }
    return ForwardingDevice::Write(drive, head, cylinderByte, sectorByte, count, buffer);
  }

  static std::string ScreenText(const tui::HeadlessTerminal& screen) {
    std::string text;
    for (int y = 0; y < 25; ++y) text += screen.RowText(y) + "\n";
    return text;
  }

  WatchedApp* app = nullptr;
  WatchingTerminal* terminal = nullptr;
  std::size_t eventsFed = 0;
  int writes = 0, savedWrites = 0, confirmedWrites = 0;
  std::vector<std::string> unconfirmed;
};

// The run's folder, made the working directory for as long as it lives.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(fs::current_path()) {
    if (folder_.path.empty()) throw std::runtime_error("no temporary folder");
    fs::current_path(folder_.path);
  }
  ~WorkingFolder() { fs::current_path(previous_); }
  const fs::path& Path() const { return folder_.path; }

 private:
  fs::path previous_;
  testing::TempFolder folder_;  // removed after the working directory is back
};

TEST(RandomUser, WritesOnlyAfterAConfirmationAndNeverHangs) {
  const WorkingFolder folder;
  tui::HistoryClearAll();
  const DiskGeometry demo{kDemoCylinders - 1, kDemoHeads - 1, kDemoSectorsPerTrack};
  MemoryDevice memory(demo);
  auto image = BuildDemoImage();
  // The original sector 1 lies ready for a deinstallation.
  testing::WriteFile(kSavedBootSectorName,
                     std::span<const std::uint8_t>(image.data(), kSectorSize));
  const auto track0 = ComposeInstalledTrack(std::span<const std::uint8_t, 512>(image.data(), 512));
  std::ranges::copy(track0.mbr, image.begin());
  std::ranges::copy(track0.program, image.begin() + kSectorSize);
  std::ranges::copy(image, memory.Bytes().begin());

  JudgedDisk disk(memory);
  RandomUser user(StreamSeed());
  const std::size_t length = StreamLength();
  int runs = 0, redirected = 0;
  const auto start = std::chrono::steady_clock::now();
  while (disk.eventsFed < length) {
    WatchingTerminal terminal;
    TrackModel track;
    DiskGeometry geometry;
    WatchedApp app(terminal, disk, track, geometry, folder.Path());
    disk.app = &app;
    disk.terminal = &terminal;
    // One event per step, so that the count of events fed is exact when
    // the tool quits in the middle of the stream.
    std::function<void()> feed = [&] {
      if (disk.eventsFed >= length) return;
      tui::Event event = user.Next();
      ++disk.eventsFed;
      terminal.PushEvent(event);
      if (event.kind == tui::EventKind::Mouse) {
        tui::Event release = event;
        release.mouse.action = tui::MouseAction::Release;
        terminal.PushEvent(release);
        if (user.DoubleClickNext()) {
          tui::Event again = event;
          again.mouse.doubleClick = true;
          terminal.PushEvent(again).PushEvent(release);
        }
      }
      terminal.Then(feed);
    };
    terminal.Then(feed);
    const std::size_t fedBefore = disk.eventsFed;
    app.Run();
    disk.app = nullptr;
    disk.terminal = nullptr;
    redirected += app.redirectedNames;
    ++runs;
    // A tool that ends before its first step would make this loop endless.
    if (disk.eventsFed == fedBefore) {
      ADD_FAILURE() << "the tool ended before it took any input";
      break;
    }
    // Out of input ends the run through Terminate; that may only happen at
    // the end of the stream.
    if (app.Terminating()) {
      EXPECT_EQ(disk.eventsFed, length) << "the tool ended without its quit command";
      break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(disk.eventsFed, length) << "every event was fed";
  for (const std::string& write : disk.unconfirmed) ADD_FAILURE() << "unconfirmed write: " << write;
  // Not a timing test: the figures say what the stream reached.
  std::printf(
      "%zu events in %.1f s: %d runs of the tool, %d writes (%d by Save, %d after Yes), "
      "%d file names put back into the folder\n",
      length, seconds, runs, disk.writes, disk.savedWrites, disk.confirmedWrites, redirected);
  EXPECT_GT(disk.savedWrites, 0) << "the stream never saved";
  EXPECT_GT(disk.confirmedWrites, 0) << "the stream never answered Yes to a writing question";
  tui::HistoryClearAll();
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
  }
}

}  // namespace
}  // namespace torvik
