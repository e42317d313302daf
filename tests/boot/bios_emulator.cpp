/*
 * Drives a Unicorn x86 CPU in 16-bit mode and answers its software interrupts from C++ state
 * instead of BIOS code. Start loads the registers and Resume picks up the current IP, and both go
 * through Run, which emulates until a hook stops it, the program halts, an error occurs or the
 * instruction limit is reached. During a run Unicorn calls OnCode before each instruction and
 * OnInterrupt for each INT, and the latter hands a working copy of the registers to the video,
 * disk or keyboard handler and writes the results back. Memory, disk contents, screen, queued
 * keys, recorded calls and the transfer counter carry over from one run to the next.
 */
#include "tests/boot/bios_emulator.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <stdexcept>

namespace torvik::test {
namespace {

constexpr std::uint32_t kMemorySize = 1u << 20;
constexpr std::size_t kSectorBytes = 512;
// Far more than any path of the boot programs takes; a runaway loop stops here.
constexpr std::size_t kInstructionLimit = 2'000'000;
constexpr std::uint8_t kStatusSectorNotFound = 0x04;
constexpr std::uint8_t kExtensionsVersion = 0x30;  // AH after AH=41h: version 3.0
constexpr int kRows = 25;
constexpr int kColumns = 80;

void Check(uc_err err, const char* what) {
  if (err != UC_ERR_OK) throw std::runtime_error(std::string(what) + ": " + uc_strerror(err));
}

}  // namespace

std::string ToString(StopReason reason) {
  switch (reason) {
    case StopReason::ReachedStopAddress: return "reached stop address";
    case StopReason::WaitingForKey: return "waiting for a key";
    case StopReason::BootFailureInt18: return "INT 18h";
    case StopReason::Halted: return "halted";
    case StopReason::InstructionLimit: return "instruction limit";
    case StopReason::EmulatorError: return "emulator error";
  }
  return "?";
}

BiosEmulator::BiosEmulator(std::vector<std::uint8_t> disk, TestGeometry geometry)
    : disk_(std::move(disk)), geometry_(geometry), screen_(kRows, std::string(kColumns, ' ')) {
  Check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "uc_open");
  Check(uc_mem_map(uc_, 0, kMemorySize, UC_PROT_ALL), "uc_mem_map");
  uc_hook interruptHook;
  uc_hook codeHook;
  // The unary plus turns the captureless lambda into a plain function pointer, which the C
  // interface needs. The object travels as user data, so its address must not change while the
  // engine lives. A begin of 1 above an end of 0 makes the hook apply to all addresses.
  Check(uc_hook_add(uc_, &interruptHook, UC_HOOK_INTR,
                    reinterpret_cast<void*>(+[](uc_engine*, std::uint32_t number, void* self) {
                      static_cast<BiosEmulator*>(self)->OnInterrupt(number);
                    }),
                    this, 1, 0),
        "hook interrupts");
  Check(uc_hook_add(uc_, &codeHook, UC_HOOK_CODE,
                    reinterpret_cast<void*>(
                        +[](uc_engine*, std::uint64_t address, std::uint32_t, void* self) {
                          static_cast<BiosEmulator*>(self)->OnCode(address);
                        }),
                    this, 1, 0),
        "hook code");
}

BiosEmulator::~BiosEmulator() { uc_close(uc_); }

void BiosEmulator::WriteMemory(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  Check(uc_mem_write(uc_, address, bytes.data(), bytes.size()), "uc_mem_write");
}

std::vector<std::uint8_t> BiosEmulator::ReadMemory(std::uint32_t address, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  Check(uc_mem_read(uc_, address, bytes.data(), length), "uc_mem_read");
  return bytes;
}

Registers BiosEmulator::ReadRegisters() {
  Registers r;
  // These ids name 16-bit registers, so Unicorn stores two bytes through the pointer, which
  // matches the field size.
  auto get = [&](int id, std::uint16_t& value) { uc_reg_read(uc_, id, &value); };
  get(UC_X86_REG_AX, r.ax);
  get(UC_X86_REG_BX, r.bx);
  get(UC_X86_REG_CX, r.cx);
  get(UC_X86_REG_DX, r.dx);
  get(UC_X86_REG_SI, r.si);
  get(UC_X86_REG_DI, r.di);
  get(UC_X86_REG_SP, r.sp);
  get(UC_X86_REG_BP, r.bp);
  get(UC_X86_REG_CS, r.cs);
  get(UC_X86_REG_DS, r.ds);
  get(UC_X86_REG_ES, r.es);
  get(UC_X86_REG_SS, r.ss);
  get(UC_X86_REG_IP, r.ip);
  get(UC_X86_REG_FLAGS, r.flags);
  return r;
}

// FLAGS is not loaded from `r`, so it keeps what the engine held before. The cs, ip and flags
// fields of the argument have no effect.
StopReason BiosEmulator::Start(std::uint16_t ip, const Registers& r) {
  auto set = [&](int id, std::uint16_t value) { uc_reg_write(uc_, id, &value); };
  set(UC_X86_REG_AX, r.ax);
  set(UC_X86_REG_BX, r.bx);
  set(UC_X86_REG_CX, r.cx);
  set(UC_X86_REG_DX, r.dx);
  set(UC_X86_REG_SI, r.si);
  set(UC_X86_REG_DI, r.di);
  set(UC_X86_REG_SP, r.sp);
  set(UC_X86_REG_BP, r.bp);
  set(UC_X86_REG_CS, 0);
  set(UC_X86_REG_DS, r.ds);
  set(UC_X86_REG_ES, r.es);
  set(UC_X86_REG_SS, r.ss);
  return Run(ip);
}

StopReason BiosEmulator::Resume() {
  const Registers r = ReadRegisters();
  return Run(r.ip);
}

StopReason BiosEmulator::Run(std::uint16_t ip) {
  // Every program here runs in segment 0, so IP is the linear address.
  stopped_ = false;
  // Lets the first instruction pass OnCode unchecked. Otherwise a Resume from a stop address would
  // stop there again without executing anything.
  firstInstruction_ = true;
  firstAddress_ = ip;
  // Assumed until a hook overwrites it: if no hook stops the run and no HLT is found, the limit is
  // what ended it.
  stopReason_ = StopReason::InstructionLimit;
  // The end address lies at 1 MiB, which a 16-bit IP in segment 0 cannot reach, so it never ends
  // the run. The 0 means no time limit, which leaves the instruction count as the bound.
  const uc_err err = uc_emu_start(uc_, ip, kMemorySize, 0, kInstructionLimit);
  if (err != UC_ERR_OK) return StopReason::EmulatorError;
  if (!stopped_) {
    // Unicorn ends the run at HLT on its own.
    const Registers r = ReadRegisters();
    // After HLT, IP points just past the one-byte opcode F4h, so the byte before IP tells a halt
    // from an exhausted limit. The test for 0 keeps the subtraction from wrapping.
    if (r.ip > 0 && ReadMemory(r.ip - 1u, 1)[0] == 0xF4) return StopReason::Halted;
  }
  return stopReason_;
}

// The hook fires before the instruction executes, so on a stop the instruction at the stop address
// has not run yet and IP still names it.
void BiosEmulator::OnCode(std::uint64_t address) {
  if (firstInstruction_) {
    firstInstruction_ = false;
    return;
  }
  if (std::find(stopAddresses_.begin(), stopAddresses_.end(), address) != stopAddresses_.end()) {
    stopReason_ = StopReason::ReachedStopAddress;
    stopped_ = true;
    uc_emu_stop(uc_);
  }
}

// Carry is bit 0 of FLAGS. It goes straight to the engine because OnInterrupt does not write
// `r.flags` back, so a handler that changed only its copy would have no effect on the program.
void BiosEmulator::SetCarry(bool on) {
  std::uint16_t flags = 0;
  uc_reg_read(uc_, UC_X86_REG_FLAGS, &flags);
  flags = on ? (flags | 1u) : (flags & ~1u);
  uc_reg_write(uc_, UC_X86_REG_FLAGS, &flags);
}

void BiosEmulator::OnInterrupt(std::uint32_t number) {
  BiosCall call;
  call.interrupt = static_cast<std::uint8_t>(number);
  // `call.in` keeps the registers as issued while the handlers alter the copy `r`. The record is
  // stored after the handler because Disk may still set `failed` or fill `packet`.
  call.in = ReadRegisters();
  Registers r = call.in;
  switch (number) {
    case 0x10: Video(r); break;
    case 0x13: Disk(call, r); break;
    case 0x16:
      if (keys_.empty()) {
        // Back to the INT instruction, so that Resume() issues it again.
        std::uint16_t ip = static_cast<std::uint16_t>(r.ip - 2);
        uc_reg_write(uc_, UC_X86_REG_IP, &ip);
        stopReason_ = StopReason::WaitingForKey;
        stopped_ = true;
        uc_emu_stop(uc_);
        return;
      }
      Keyboard(r);
      break;
    case 0x18:
      stopReason_ = StopReason::BootFailureInt18;
      stopped_ = true;
      uc_emu_stop(uc_);
      break;
    default: break;
  }
  calls_.push_back(call);
  // Just these six registers return to the program. Changes a handler or callback makes to the
  // segment registers, SP, BP or flags in `r` are dropped.
  uc_reg_write(uc_, UC_X86_REG_AX, &r.ax);
  uc_reg_write(uc_, UC_X86_REG_BX, &r.bx);
  uc_reg_write(uc_, UC_X86_REG_CX, &r.cx);
  uc_reg_write(uc_, UC_X86_REG_DX, &r.dx);
  uc_reg_write(uc_, UC_X86_REG_SI, &r.si);
  uc_reg_write(uc_, UC_X86_REG_DI, &r.di);
}

void BiosEmulator::Video(Registers& r) {
  const std::uint8_t function = static_cast<std::uint8_t>(r.ax >> 8);
  if (function == 0x00) {
    for (auto& row : screen_) row.assign(kColumns, ' ');
    cursorRow_ = cursorColumn_ = 0;
  } else if (function == 0x02) {
    cursorRow_ = r.dx >> 8;
    cursorColumn_ = r.dx & 0xFF;
  } else if (function == 0x0E) {
    const char c = static_cast<char>(r.ax & 0xFF);
    teletype_ += c;
    if (c == '\r') {
      cursorColumn_ = 0;
    } else if (c == '\n') {
      // The screen does not scroll: a line feed on row 24 stays there, and later text overwrites
      // that row.
      cursorRow_ = std::min(cursorRow_ + 1, kRows - 1);
    } else {
      // AH=02h stores the cursor position unchecked, so it may lie outside the screen. Such
      // characters still reach `teletype_` but no screen cell.
      if (cursorRow_ < kRows && cursorColumn_ < kColumns) screen_[cursorRow_][cursorColumn_] = c;
      if (++cursorColumn_ == kColumns) {
        cursorColumn_ = 0;
        cursorRow_ = std::min(cursorRow_ + 1, kRows - 1);
      }
    }
  }
}

void BiosEmulator::Disk(BiosCall& call, Registers& r) {
  const std::uint8_t function = call.Function();
  const std::uint8_t drive = r.dx & 0xFF;
  if (function == 0x00) {
    SetCarry(false);
    r.ax &= 0x00FF;
    return;
  }
  if (function == 0x08 && refuseDriveParameters) {
    r.ax = 0x0100;
    SetCarry(true);
    return;
  }
  if (function == 0x08) {
    const int perCylinder = geometry_.heads * geometry_.sectorsPerTrack;
    const int cylinders =
        perCylinder == 0 ? 0 : static_cast<int>(disk_.size() / kSectorBytes) / perCylinder;
    // The division counts whole cylinders, so a partly filled last one is not reported, and an
    // image smaller than one cylinder still reports cylinder 0.
    const int maxCylinder = reportedLastCylinder.value_or(std::max(cylinders, 1) - 1);
    // CH takes the low eight cylinder bits, and the top two of CL take bits 8 and 9. Cylinder 520
    // (208h) with 63 sectors gives 0800h, 80h and 3Fh, so CX is 08BFh.
    r.cx = static_cast<std::uint16_t>(((maxCylinder & 0xFF) << 8) | ((maxCylinder >> 2) & 0xC0) |
                                      reportedSectorsPerTrack.value_or(geometry_.sectorsPerTrack));
    r.dx = static_cast<std::uint16_t>(((geometry_.heads - 1) << 8) | 1);
    r.ax = 0;
    SetCarry(false);
    return;
  }
  if (function == 0x41 && extensions.present && (r.bx == 0x55AA)) {
    r.ax = static_cast<std::uint16_t>((kExtensionsVersion << 8) | (r.ax & 0xFF));
    r.bx = extensions.bx;
    r.cx = extensions.cx;
    SetCarry(false);
    return;
  }
  if (function == 0x42 && extensions.present) {
    ExtendedRead(call, r);
    return;
  }
  if (function != 0x02 && function != 0x03) {
    r.ax = 0x0100;
    SetCarry(true);
    return;
  }
  const int count = r.ax & 0xFF;
  const int sector = r.cx & 0x3F;
  const int cylinder = (r.cx >> 8) | ((r.cx & 0xC0) << 2);
  const int head = r.dx >> 8;
  // With 16 heads and 63 sectors, cylinder 1, head 2, sector 3 gives (1 * 16 + 2) * 63 + 2 = 1136.
  // Sectors count from 1, so sector 0 would wrap here; the check below refuses it before the value
  // is used.
  const std::size_t lba =
      (static_cast<std::size_t>(cylinder) * geometry_.heads + head) * geometry_.sectorsPerTrack +
      static_cast<std::size_t>(sector - 1);
  // A transfer may end on the track's last sector but not cross it: on a 63-sector track, sector
  // 63 with count 1 passes and count 2 is refused.
  const bool outside = drive != 0x80 || sector == 0 || head >= geometry_.heads ||
                       sector + count - 1 > geometry_.sectorsPerTrack ||
                       (lba + count) * kSectorBytes > disk_.size();
  // The callback is asked even when the request is already out of range, and the index advances
  // either way, so indexes match the order in which the program issued its transfers.
  const bool injected = failTransfer && failTransfer(call, transferIndex_);
  ++transferIndex_;
  if (outside || injected) {
    RefuseTransfer(call, r);
    return;
  }
  const std::uint32_t address = static_cast<std::uint32_t>(r.es) * 16u + r.bx;
  const std::size_t bytes = static_cast<std::size_t>(count) * kSectorBytes;
  if (function == 0x02) {
    WriteMemory(address, std::span(disk_).subspan(lba * kSectorBytes, bytes));
  } else {
    const auto data = ReadMemory(address, bytes);
    std::copy(data.begin(), data.end(),
              disk_.begin() + static_cast<std::ptrdiff_t>(lba * kSectorBytes));
  }
  r.ax = static_cast<std::uint16_t>(count);
  SetCarry(false);
}

void BiosEmulator::RefuseTransfer(BiosCall& call, Registers& r) {
  call.failed = true;
  r.ax = static_cast<std::uint16_t>(kStatusSectorNotFound << 8);
  // Runs after AX is set, so the callback can replace the status, and before carry is set, so the
  // call still reports failure whatever the callback does.
  if (afterFailedTransfer) afterFailedTransfer(call, r);
  SetCarry(true);
}

// The packet: size (16 or more), a reserved 0, the block count (word), the
// buffer as offset and segment, the 64-bit linear start.
void BiosEmulator::ExtendedRead(BiosCall& call, Registers& r) {
  const std::uint32_t packetAddress = static_cast<std::uint32_t>(r.ds) * 16u + r.si;
  call.packet = ReadMemory(packetAddress, 16);
  const auto& p = call.packet;
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(p[at] | p[at + 1] << 8);
  };
  std::uint64_t lba = 0;
  // Goes from byte 15 down to byte 8, since the packet stores the number with its lowest byte
  // first.
  for (int i = 7; i >= 0; --i) lba = lba << 8 | p[8 + static_cast<std::size_t>(i)];
  const std::size_t count = word(2);
  // Comparing `lba` alone first keeps the product below from overflowing: a start of 2^55 with
  // count 1 would wrap to 512 bytes and seem to fit.
  const bool outside = (r.dx & 0xFF) != 0x80 || p[0] < 16 || count == 0 || count > 127 ||
                       lba > disk_.size() / kSectorBytes ||
                       (lba + count) * kSectorBytes > disk_.size();
  const bool injected = failTransfer && failTransfer(call, transferIndex_);
  ++transferIndex_;
  if (outside || injected) {
    // Nothing was transferred, and the packet says so.
    const std::uint8_t none[2] = {0, 0};
    WriteMemory(packetAddress + 2, none);
    RefuseTransfer(call, r);
    return;
  }
  const std::uint32_t buffer = static_cast<std::uint32_t>(word(6)) * 16u + word(4);
  WriteMemory(buffer, std::span(disk_).subspan(static_cast<std::size_t>(lba) * kSectorBytes,
                                               count * kSectorBytes));
  // Clears AH for success and keeps AL, unlike the CHS transfer, which returns the sector count
  // there.
  r.ax &= 0x00FF;
  SetCarry(false);
}

// Needs a non-empty queue, which OnInterrupt checks first. Every INT 16h function takes a key off
// the queue, whatever AH holds.
void BiosEmulator::Keyboard(Registers& r) {
  r.ax = keys_.front();
  keys_.pop_front();
}

std::vector<BiosCall> BiosEmulator::CallsOf(std::uint8_t interrupt, std::uint8_t function) const {
  std::vector<BiosCall> result;
  for (const auto& call : calls_) {
    if (call.interrupt == interrupt && call.Function() == function) result.push_back(call);
  }
  return result;
}

// A row outside 0 to 24 throws std::out_of_range; a negative one becomes a huge index and throws
// too.
std::string BiosEmulator::ScreenRow(int row) const {
  return screen_.at(static_cast<std::size_t>(row));
}

}  // namespace torvik::test
