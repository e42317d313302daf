#pragma once
// The words of the edit dialog's Check box: what Ok would store, the other
// entries the new bounds meet, and what looks wrong about the entry.

#include <string>
#include <vector>

#include "install/boot_entry_edit.h"

namespace torvik {

struct EditCheckFacts {
  PositionsCheck Positions;           // Ready or LastBeforeFirst
  std::vector<EntryRef> Overlapping;  // from OverlappingEntries
  bool StoredFieldsAgree = true;      // the entry's linear and CHS fields, as stored
};

std::string EditCheckReport(const EditCheckFacts& facts);

}  // namespace torvik
