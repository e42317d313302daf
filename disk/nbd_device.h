// Drive 0x80 over an NBD connection: an export of a server the user names
// by URI, or an image in a container format (qcow2, VHD...) that a private
// qemu-nbd serves. QEMU's block layer reads and writes the container; the
// tool sees the guest's sectors only.
//
// Addresses, statuses and checks are those of an image file: a transfer is
// one attempt, a write returns only after the server flushed it, and a
// connection that broke answers every transfer with a failed status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "disk/bios_disk.h"
#include "disk/container_format.h"
#include "disk/linear_disk.h"

struct nbd_handle;

namespace torvik {

class NbdDevice;
struct NbdLibrary;

struct NbdOpening {
  std::unique_ptr<NbdDevice> device;  // empty on failure
  std::string error;                  // one line naming the disk and the reason
};

// The names that open a server's export rather than a file.
bool IsNbdUri(const std::string& name);

class NbdDevice : public LinearDisk {
 public:
  // Starts qemu-nbd on `path` in `format` as a child of this process, which
  // ends when the connection does, also when this process is killed.
  // QEMU's image lock refuses an image another QEMU holds: "in use".
  static NbdOpening ServeImage(const std::string& path, const ContainerFormat& format,
                               bool readOnly, std::optional<DiskGeometry> geometryOverride);
  // nbd://, nbd+unix:// and their TLS forms, as libnbd reads them.
  static NbdOpening Connect(const std::string& uri, bool readOnly,
                            std::optional<DiskGeometry> geometryOverride);

  ~NbdDevice() override;
  NbdDevice(const NbdDevice&) = delete;
  NbdDevice& operator=(const NbdDevice&) = delete;

  bool InUse() const override { return false; }  // a held image is refused instead
  const std::string& Path() const override { return name_; }
  std::string QemuFormat() const override { return qemuFormat_; }
  // A file of memory as long as the disk, holding its first and last
  // kProbedBytes (made at the first call), zeros between: every partition
  // table and whole-disk signature libblkid knows lies there. Empty when
  // the copy cannot be made.
  std::string ProbePath() override;
  static constexpr std::uint64_t kProbedBytes = 1 << 20;

 protected:
  std::uint8_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  std::uint8_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  // Nothing has come from the server since the last reply: an idle
  // connection is silent, one whose server ended reads as closed.
  bool KeptSectorHolds() const override;

 private:
  NbdDevice(const NbdLibrary& nbd, nbd_handle* handle, std::string name, std::string qemuFormat,
            bool readOnly);
  // A device on a new handle of the loaded library, not yet connected;
  // nothing, with `error` set, when libnbd is missing.
  static std::unique_ptr<NbdDevice> Create(const std::string& name, std::string qemuFormat,
                                           bool readOnly, std::string& error);
  // Size, flush support and geometry, once connected; an error on failure.
  std::optional<std::string> Settle(std::optional<DiskGeometry> geometryOverride);

  const NbdLibrary& nbd_;
  nbd_handle* handle_;
  std::string name_;
  std::string qemuFormat_;
  bool canFlush_ = false;
  bool canFua_ = false;
  int probeCopy_ = -1;
};

}  // namespace torvik
