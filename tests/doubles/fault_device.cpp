/*
 * Read and Write pack their registers into a TransferCall and hand it to Attempt with a closure
 * that calls the wrapped device. Attempt numbers the call through BeginAttempt, looks for a rule
 * through FaultFor, settles the status and logs the call. The log is also working state, because
 * the last entries of calls_ and attempts_ decide whether the next call is a retry.
 */
#include "tests/doubles/fault_device.h"

namespace torvik {

namespace {

// The status is left out, since the new call has not run yet and carries only a placeholder 0.
bool SameTransfer(const TransferCall& a, const TransferCall& b) {
  return a.op == b.op && a.drive == b.drive && a.head == b.head &&
         a.cylinderByte == b.cylinderByte && a.sectorByte == b.sectorByte && a.count == b.count;
}

bool Matches(const TransferMatch& match, const TransferCall& call, std::size_t ordinal) {
  return (!match.op || *match.op == call.op) && (!match.head || *match.head == call.head) &&
         (!match.cylinderByte || *match.cylinderByte == call.cylinderByte) &&
         (!match.sectorByte || *match.sectorByte == call.sectorByte) &&
         (!match.ordinal || *match.ordinal == ordinal);
}

}  // namespace

std::size_t FaultInjectingDevice::BeginAttempt(const TransferCall& call, int& attempt) {
  // calls_ must still end with the previous call here, so Attempt appends the new one only at the
  // end. Once the count reaches kTransferAttempts, an identical call opens a new transfer with
  // attempt 1.
  const bool retry = !calls_.empty() && calls_.back().status != BiosStatus::kSuccess &&
                     SameTransfer(calls_.back(), call) && attempts_.back() < kTransferAttempts;
  if (retry) {
    ++attempts_.back();
  } else {
    attempts_.push_back(1);
  }
  attempt = attempts_.back();
  return attempts_.size() - 1;
}

const FaultRule* FaultInjectingDevice::FaultFor(const TransferCall& call, std::size_t ordinal,
                                                int attempt) const {
  // Rules are tried in the order added and the first match wins, so a narrow rule must be added
  // before a broad one.
  for (const FaultRule& rule : rules_) {
    if (Matches(rule.match, call, ordinal) && attempt >= rule.firstAttempt &&
        attempt <= rule.lastAttempt) {
      return &rule;
    }
  }
  return nullptr;
}

template <typename PassOn>
std::uint8_t FaultInjectingDevice::Attempt(TransferCall call, PassOn passOn) {
  int attempt = 0;
  const std::size_t ordinal = BeginAttempt(call, attempt);
  const FaultRule* fault = FaultFor(call, ordinal, attempt);
  // With passThrough the wrapped device runs first and its status is then overwritten by the
  // rule's.
  if (fault == nullptr || fault->passThrough) call.status = passOn();
  if (fault != nullptr) call.status = fault->status;
  calls_.push_back(call);
  return call.status;
}

std::uint8_t FaultInjectingDevice::Read(std::uint8_t drive, std::uint8_t head,
                                        std::uint8_t cylinderByte, std::uint8_t sectorByte,
                                        std::uint8_t count, std::span<std::uint8_t> buffer) {
  return Attempt({TransferOp::Read, drive, head, cylinderByte, sectorByte, count, 0},
                 [&] { return inner_.Read(drive, head, cylinderByte, sectorByte, count, buffer); });
}

std::uint8_t FaultInjectingDevice::Write(std::uint8_t drive, std::uint8_t head,
                                         std::uint8_t cylinderByte, std::uint8_t sectorByte,
                                         std::uint8_t count, std::span<const std::uint8_t> buffer) {
  return Attempt({TransferOp::Write, drive, head, cylinderByte, sectorByte, count, 0}, [&] {
    return inner_.Write(drive, head, cylinderByte, sectorByte, count, buffer);
  });
}

DriveParameterRegisters FaultInjectingDevice::DriveParameters(std::uint8_t drive) {
  ++parameterQueries_;
  if (parameters_) return *parameters_;
  return inner_.DriveParameters(drive);
}

void FaultInjectingDevice::ClearLog() {
  // Both vectors go together because BeginAttempt reads attempts_.back() whenever calls_ is not
  // empty. The fault rules and replaced drive parameters stay.
  calls_.clear();
  attempts_.clear();
  parameterQueries_ = 0;
}

}  // namespace torvik
