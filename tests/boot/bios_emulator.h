#pragma once
// Runs the real boot images instruction by instruction in 16-bit real mode
// with the BIOS services they call (INT 10h, 13h, 16h, 18h) answered in
// C++: a fake CHS disk with chosen failures and, on demand, the disk
// extensions' linear read, a key queue and an 80x25 text screen. Every BIOS call is recorded, so
// retry counts can be checked exactly.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/boot/test_disk.h"

struct uc_struct;

namespace torvik::test {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, sp = 0, bp = 0;
  std::uint16_t cs = 0, ds = 0, es = 0, ss = 0, ip = 0, flags = 0;
};

// One INT instruction as the program issued it (registers before the call).
struct BiosCall {
  std::uint8_t interrupt = 0;
  Registers in;
  bool failed = false;  // an INT 13h call that the fake disk refused
  // INT 13h AH=42h: the 16 bytes of the disk address packet at DS:SI.
  std::vector<std::uint8_t> packet;
  std::uint8_t Function() const { return static_cast<std::uint8_t>(in.ax >> 8); }
};

// How the fake BIOS answers INT 13h AH=41h (BX = 55AAh). Without the
// extensions it refuses 41h and 42h like any unknown function (CF set,
// AH = 01h); with them it hands back these BX and CX with CF clear and
// serves AH=42h reads.
struct DiskExtensions {
  bool present = false;
  std::uint16_t bx = 0xAA55;
  std::uint16_t cx = 0x0001;  // bit 0: the extended read and write are there
};

enum class StopReason {
  ReachedStopAddress,  // execution arrived at one of the stop addresses
  WaitingForKey,       // INT 16h with an empty key queue; resumable
  BootFailureInt18,    // INT 18h issued
  Halted,              // HLT executed
  InstructionLimit,    // ran too long: a loop the test did not expect
  EmulatorError,
};

std::string ToString(StopReason reason);

class BiosEmulator {
 public:
  // The disk is addressed by BIOS cylinder/head/sector. A transfer fails
  // like a strict BIOS when it names a sector past the track or the image.
  BiosEmulator(std::vector<std::uint8_t> disk, TestGeometry geometry);
  ~BiosEmulator();
  BiosEmulator(const BiosEmulator&) = delete;
  BiosEmulator& operator=(const BiosEmulator&) = delete;

  void WriteMemory(std::uint32_t address, std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> ReadMemory(std::uint32_t address, std::size_t length);

  DiskExtensions extensions;
  // The last cylinder that INT 13h AH=08h reports; by default the last one
  // the image fills (its low ten bits, as the register holds them).
  std::optional<int> reportedLastCylinder;
  // The sectors per track AH=08h reports, where not the disk's own.
  std::optional<int> reportedSectorsPerTrack;
  // AH=08h fails (CF set, AH = 01h) instead.
  bool refuseDriveParameters = false;

  // Decides, before the fake disk acts, whether an INT 13h read or write
  // (AH = 02h, 03h or 42h) fails; `index` counts those calls from 0.
  std::function<bool(const BiosCall& call, int index)> failTransfer;
  // Runs on the registers that a refused INT 13h read or write hands back,
  // before the program sees them: a BIOS may leave more than AX changed.
  std::function<void(const BiosCall& call, Registers& out)> afterFailedTransfer;

  void PushKey(std::uint16_t scanAndChar) { keys_.push_back(scanAndChar); }
  void AddStopAddress(std::uint16_t ip) { stopAddresses_.push_back(ip); }

  // Starts at 0000:ip with the given registers (CS and IP are taken from ip).
  StopReason Start(std::uint16_t ip, const Registers& registers);
  // Goes on from where the last run stopped (after a key was queued).
  StopReason Resume();

  Registers ReadRegisters();
  const std::vector<BiosCall>& Calls() const { return calls_; }
  std::vector<BiosCall> CallsOf(std::uint8_t interrupt, std::uint8_t function) const;
  const std::vector<std::uint8_t>& Disk() const { return disk_; }
  std::string ScreenRow(int row) const;  // 80 characters, bytes as written
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  // Every character written by teletype since the start, in order.
  const std::string& Teletype() const { return teletype_; }

 private:
  StopReason Run(std::uint16_t ip);
  void OnInterrupt(std::uint32_t number);
  void OnCode(std::uint64_t address);
  void SetCarry(bool on);
  void Video(Registers& r);
  void Disk(BiosCall& call, Registers& r);
  void ExtendedRead(BiosCall& call, Registers& r);
  void RefuseTransfer(BiosCall& call, Registers& r);
  void Keyboard(Registers& r);

  uc_struct* uc_ = nullptr;
  std::vector<std::uint8_t> disk_;
  TestGeometry geometry_;
  std::deque<std::uint16_t> keys_;
  std::vector<std::uint16_t> stopAddresses_;
  std::vector<BiosCall> calls_;
  int transferIndex_ = 0;
  std::vector<std::string> screen_;
  int cursorRow_ = 0, cursorColumn_ = 0;
  std::string teletype_;
  StopReason stopReason_ = StopReason::EmulatorError;
  bool stopped_ = false;
  std::uint64_t firstAddress_ = 0;
  bool firstInstruction_ = true;
};

}  // namespace torvik::test
