// Wraps another device and makes chosen attempts of chosen transfers fail,
// recording every call, so tests can drive the retry policy and the callers'
// handling of failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/sector_device.h"

namespace torvik {

enum class TransferOp { Read, Write };

struct TransferCall {
  TransferOp op;
  std::uint8_t drive;
  std::uint8_t head;
  std::uint8_t cylinderByte;
  std::uint8_t sectorByte;
  std::uint8_t count;
  std::uint8_t status;  // what this attempt returned
};

// Which transfers a fault hits: every field given must match, an empty one
// matches anything. `ordinal` counts transfers from 0 in the order issued.
struct TransferMatch {
  std::optional<TransferOp> op = std::nullopt;
  std::optional<std::uint8_t> head = std::nullopt;
  std::optional<std::uint8_t> cylinderByte = std::nullopt;
  std::optional<std::uint8_t> sectorByte = std::nullopt;
  std::optional<std::size_t> ordinal = std::nullopt;
};

struct FaultRule {
  TransferMatch match = {};
  // Attempts firstAttempt..lastAttempt (counted from 1 within the transfer)
  // fail; the default fails every attempt.
  int firstAttempt = 1;
  int lastAttempt = kTransferAttempts;
  std::uint8_t status = BiosStatus::kSectorNotFound;
  // A failing attempt still passes the transfer to the wrapped device: a read
  // that fills the buffer, or a write that lands, and yet reports failure.
  bool passThrough = false;
};

class FaultInjectingDevice : public SectorDevice {
 public:
  explicit FaultInjectingDevice(SectorDevice& inner) : inner_(inner) {}

  void AddFault(const FaultRule& rule) { rules_.push_back(rule); }
  void ClearFaults() { rules_.clear(); }
  // Replaces the wrapped device's drive parameters; empty passes them on.
  void SetDriveParameters(std::optional<DriveParameterRegisters> registers) {
    parameters_ = registers;
  }

  std::uint8_t Read(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                    std::uint8_t sectorByte, std::uint8_t count,
                    std::span<std::uint8_t> buffer) override;
  std::uint8_t Write(std::uint8_t drive, std::uint8_t head, std::uint8_t cylinderByte,
                     std::uint8_t sectorByte, std::uint8_t count,
                     std::span<const std::uint8_t> buffer) override;
  DriveParameterRegisters DriveParameters(std::uint8_t drive) override;

  // Every attempt in the order issued.
  const std::vector<TransferCall>& Calls() const { return calls_; }
  // Attempts per transfer, indexed by transfer ordinal.
  const std::vector<int>& AttemptsPerTransfer() const { return attempts_; }
  std::size_t TransferCount() const { return attempts_.size(); }
  int DriveParameterQueries() const { return parameterQueries_; }
  void ClearLog();

 private:
  // A call continues the current transfer when it repeats the previous call's
  // arguments after a failure and fewer than kTransferAttempts attempts were
  // made; anything else begins a new transfer.
  std::size_t BeginAttempt(const TransferCall& call, int& attempt);
  // One attempt: the matching fault's status, or the wrapped device's.
  template <typename PassOn>
  std::uint8_t Attempt(TransferCall call, PassOn passOn);
  const FaultRule* FaultFor(const TransferCall& call, std::size_t ordinal, int attempt) const;

  SectorDevice& inner_;
  std::vector<FaultRule> rules_;
  std::vector<TransferCall> calls_;
  std::vector<int> attempts_;
  std::optional<DriveParameterRegisters> parameters_;
  int parameterQueries_ = 0;
};

}  // namespace torvik
