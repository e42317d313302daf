/*
 * Encodes the fields into a zeroed record and appends it together with its menu line.
 */
#include "install/boot_entry_append.h"

#include <array>

#include "install/entry_append.h"
#include "install/install_warnings.h"

namespace torvik {

bool AppendOverwritesDiskSignature(const MbrSector& mbr, int n) {
  // n counts the entries already there, so the 13th arrives with n = 12.
  return n == kDiskSignatureEntrySlot && HasDiskSignature(mbr);
}

bool AppendBootEntry(TrackModel& model, int n, const EntryFields& fields, std::string_view name) {
  if (n < 0 || n >= kBootEntryCount) return false;
  std::array<std::uint8_t, kPartitionEntrySize> record{};
  WriteEntry(record, fields);
  AppendEntryAndLine(model.CurrentMbr, model.Program, n, record, name);
  return true;
}

}  // namespace torvik
