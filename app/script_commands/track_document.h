#pragma once
// The --json listing read back, for apply: the members that describe the
// track (whether the boot manager is installed, the four partition slots,
// the boot entries with their names), checked field by field. Members the
// listing derives (type names, sizes, the active and last-boot marks) are
// not read.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {

struct DocumentEntry {
  EntryFields Fields;
  std::string Name;  // UTF-8, as the listing gives it
};

struct TrackDocument {
  bool Installed = false;
  std::array<EntryFields, kPartitionSlotCount> Partitions{};
  std::vector<DocumentEntry> Entries;
  std::optional<std::uint64_t> DiskSectors;  // when the document names the size
};

struct DocumentRead {
  std::optional<TrackDocument> Document;
  std::string Error;  // what is wrong, naming the member ("entries[2].start.head: ...")
};

DocumentRead ReadTrackDocument(std::string_view text);

}  // namespace torvik
