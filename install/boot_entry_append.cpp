#include "install/boot_entry_append.h"

#include "install/bytes.h"
#include "install/menu_lines.h"

namespace torvik {

bool AppendOverwritesDiskSignature(const MbrSector& mbr, int n) {
  return n == kBootEntryCount - 1 && Load32(mbr, kDiskSignatureOffset) != 0;
}

bool AppendBootEntry(TrackModel& model, int n, const EntryFields& fields, std::string_view name) {
  if (n < 0 || n >= kBootEntryCount) return false;
  WriteEntry(BootEntrySlot(model.CurrentMbr, n), fields);
  MakeEntryLine(MenuLine(model.Program, n + 1), name);
  CloseMenu(model.Program, n + 1);
  return true;
}

}  // namespace torvik
