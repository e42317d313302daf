#pragma once
// One PC booted by QEMU with SeaBIOS (TCG), without a display: the text
// screen is read from video memory at B8000h through the monitor, keys go in
// through the monitor's sendkey. Every wait polls within a time bound; the
// QEMU process is killed on every path out.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/temp_folder.h"

namespace torvik::test {

// 25 rows of 80 characters: the raw CP437 bytes and the same as UTF-8;
// `cells` is the video memory as read, characters and attributes.
struct TextScreen {
  std::vector<std::string> cp437;
  std::vector<std::string> utf8;
  std::string cells;
  std::string Dump() const;  // all rows, numbered, for failure messages
};

// Whether CP437 row `row` of `s` holds `text`.
inline bool RowHas(const TextScreen& s, int row, const std::string& text) {
  return s.cp437[static_cast<std::size_t>(row)].find(text) != std::string::npos;
}

class QemuMachine {
 public:
  // `drive` is the value of -drive, e.g. "file=disk.img,format=raw,if=ide".
  explicit QemuMachine(const std::string& drive);
  ~QemuMachine();
  QemuMachine(const QemuMachine&) = delete;
  QemuMachine& operator=(const QemuMachine&) = delete;

  bool Running() const { return pid_ > 0; }
  // The one wait for a screen: polls video memory until `ready` holds on a
  // settled screen, the same cells in two reads in a row with the CPU
  // halted between them, so that a row still being printed is never taken,
  // also when a loaded machine stalls QEMU mid-print. Returns the last
  // screen read, `matched` telling whether `ready` held on a settled one
  // before `timeout` passed.
  TextScreen WaitFor(const std::function<bool(const TextScreen&)>& ready, bool& matched,
                     std::chrono::milliseconds timeout = kScreenTimeout);
  // Generous: it bounds a failing run only; a passing one returns as soon
  // as the screen is settled.
  static constexpr std::chrono::milliseconds kScreenTimeout{45'000};
  // Row and column of the BIOS cursor of page 0 (from the BIOS data area).
  std::pair<int, int> Cursor();
  void SendKey(const std::string& key);  // a sendkey name: "up", "kp_8", "ret"
  // Asks QEMU to quit and waits for it, so that the image file is complete.
  void Quit();
  std::string Monitor(const std::string& command);

 private:
  TextScreen Screen();  // one read of video memory; tests read through WaitFor
  bool Halted();        // the CPU waits in HLT
  void Kill();
  std::string ReadUntilPrompt();

  // Its monitor socket, its log and the files pmemsave writes; removed with
  // the machine, also when its constructor gives up.
  testing::TempFolder folder_;
  std::string dir_;
  pid_t pid_ = -1;
  int monitor_ = -1;
};

// Absolute path of an executable found on PATH, or empty.
std::string FindOnPath(const std::string& name);

}  // namespace torvik::test
