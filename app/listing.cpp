/*
 * Gathers what the first track of a disk says into a DiskListing and formats it as text or JSON.
 * ReadListing fetches the sectors and the geometry and passes them to MakeListing, which decodes
 * both tables through DecodeRecord. ListingText and ListingJson read only the finished struct,
 * never the device. The disk size, sector size and logical partitions are not filled in here: they
 * keep their defaults until AddDiskFacts sets them, and only the JSON form shows them.
 */
#include "app/listing.h"

#include <algorithm>
#include <cstdio>

#include "shared_ui/disk_state_texts.h"
#include "app/json_writer.h"
#include "shared_ui/overview_texts.h"
#include "shared_ui/table_texts.h"
#include "disk/partition_types.h"
#include "disk_format/bytes.h"
#include "install/boot_reach_text.h"
#include "install/last_boot_copy.h"
#include "disk_format/partition_entry.h"
#include "disk_format/track_layout.h"
#include "tui/cp437.h"

namespace torvik {
namespace {

// A stored CHS field has ten bits of cylinder.
ListedAddress ListedOf(const CylinderHeadSector& address) {
  return ListedAddress{static_cast<std::uint16_t>(address.cylinder), address.head, address.sector};
}

std::string AddressText(const ListedAddress& a) {
  return ChsText({.cylinder = a.Cylinder, .head = a.Head, .sector = a.Sector});
}

std::string PadLeft(std::string text, std::size_t width) {
  // A text that is too long stays whole and pushes the rest of its row to the right, so no digits
  // are lost. The width counts bytes, which match screen columns only for ASCII.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string BootFlagText(std::uint8_t flag) {
  // The usual flags give "*" or nothing; another value is shown in hex with an "h", which still
  // fits the column of four.
  if (flag == kActiveFlag) return "*";
  if (flag == 0) return "";
  return HexByte(flag) + "h";
}

// Widths of the columns shared by both tables; the longest type name,
// "OS/2 BOOT-MANAGER", has 17 characters.
constexpr std::size_t kNumberWidth = 5;
constexpr std::size_t kBootWidth = 4;
// Right-aligned columns are joined without a separator, so each width includes the gap: "Start
// C/H/S" has 11 characters and leaves one blank.
constexpr std::size_t kAddressWidth = 12;
// The largest 32-bit value, 4294967295, has ten digits and leaves two blanks.
constexpr std::size_t kSectorWidth = 12;
// A negative size of ten digits takes 11 characters and " KB" 3 more.
constexpr std::size_t kSizeWidth = 15;
constexpr std::size_t kTypeNameWidth = 17;

std::string HeaderLine(const char* numberTitle, bool withName) {
  // Must keep the order and widths of RecordLine. The two leading blanks stand over the "> " mark,
  // and " Id " covers a blank, two hex digits and a blank.
  std::string line = "  " + PadLeft(numberTitle, kNumberWidth) + " " +
                     PadRight("Boot", kBootWidth) + PadLeft("Start C/H/S", kAddressWidth) +
                     PadLeft("End C/H/S", kAddressWidth) + PadLeft("Start", kSectorWidth) +
                     PadLeft("Sectors", kSectorWidth) + PadLeft("Size", kSizeWidth) + " Id ";
  line += withName ? PadRight("Type", kTypeNameWidth) + " Name" : std::string("Type");
  return line;
}

std::string RecordLine(const ListedRecord& r, bool withName) {
  std::string line = (r.LastBoot ? "> " : "  ") + PadLeft(std::to_string(r.Number), kNumberWidth) +
                     " " + PadRight(BootFlagText(r.BootFlag), kBootWidth) +
                     PadLeft(AddressText(r.First), kAddressWidth) +
                     PadLeft(AddressText(r.Last), kAddressWidth) +
                     PadLeft(std::to_string(r.FirstSector), kSectorWidth) +
                     PadLeft(std::to_string(r.SectorCount), kSectorWidth) +
                     PadLeft(r.SizeText, kSizeWidth) + " " + HexByte(r.Type) + " ";
  // The type name is padded only when a name follows, so rows of the partition table carry no
  // padding at their end.
  if (!withName) return line + r.TypeName;
  return line + PadRight(r.TypeName, kTypeNameWidth) + " " + r.Name;
}

// How the boot menu reads an entry, as the JSON listing names it.
const char* MenuReadKey(MenuRead read) {
  // These strings are values in the JSON output that scripts may compare, so rewording one changes
  // the format; the wording for people comes from MenuReadText.
  switch (read) {
    case MenuRead::ByStartFields: return "start_chs";
    case MenuRead::FieldsUnaddressable: return "chs_not_addressable";
    case MenuRead::FieldsElsewhere: return "chs_elsewhere";
    case MenuRead::BeyondChsReach: return "beyond_chs_reach";
  }
  return "";
}

// A member whose value is an integer.
void NumberMember(JsonWriter& json, const char* key, std::int64_t value) {
  json.Key(key);
  json.Number(value);
}
// Counts of sectors and their sizes: unsigned 64-bit, never negative.
void UnsignedMember(JsonWriter& json, const char* key, std::uint64_t value) {
  json.Key(key);
  json.Unsigned(value);
}

void WriteAddress(JsonWriter& json, const char* key, const ListedAddress& a) {
  json.Key(key);
  json.BeginObject();
  NumberMember(json, "cylinder", a.Cylinder);
  NumberMember(json, "head", a.Head);
  NumberMember(json, "sector", a.Sector);
  json.EndObject();
}

// `numberKey` names the record's number for its table: "slot", "entry" or "number". `isEntry` adds
// the members that only MakeListing's boot entries have filled in.
void WriteRecord(JsonWriter& json, const char* numberKey, const ListedRecord& r, bool isEntry) {
  json.BeginObject();
  NumberMember(json, numberKey, r.Number);
  NumberMember(json, "boot_flag", r.BootFlag);
  json.Key("active");
  json.Bool(r.BootFlag == kActiveFlag);
  NumberMember(json, "type", r.Type);
  json.Key("type_name");
  json.String(r.TypeName);
  WriteAddress(json, "start", r.First);
  WriteAddress(json, "end", r.Last);
  UnsignedMember(json, "start_sector", r.FirstSector);
  UnsignedMember(json, "sectors", r.SectorCount);
  UnsignedMember(json, "size_kb", r.SizeKb);
  // 0 means that no extended boot record holds this one. It cannot be a real position, because
  // AddDiskFacts does not follow an extended partition that starts at sector 0.
  if (r.RecordSector != 0)
    NumberMember(json, "ebr_sector", static_cast<std::int64_t>(r.RecordSector));
  if (isEntry) {
    json.Key("name");
    json.String(r.Name);
    json.Key("last_boot");
    json.Bool(r.LastBoot);
    json.Key("read");
    json.String(MenuReadKey(r.Read));
  }
  json.EndObject();
}

// A member that is a string, or null when empty.
void StringOrNullMember(JsonWriter& json, const char* key, const std::string& value) {
  json.Key(key);
  if (value.empty()) {
    json.Null();
  } else {
    json.String(value);
  }
}

void WriteContent(JsonWriter& json, const DiskContent& content) {
  // Writes a key first, so the caller must have an object open.
  json.Key("holds");
  json.BeginObject();
  json.Key("text");
  json.String(DiskContentText(content));
  StringOrNullMember(json, "partition_table", content.tableType);
  StringOrNullMember(json, "whole_disk", content.wholeDiskType);
  StringOrNullMember(json, "whole_disk_usage", content.wholeDiskUsage);
  json.Key("fit_for_boot_manager");
  json.Bool(FitForBootManager(content));
  json.EndObject();
}

}  // namespace

ListedRecord DecodeRecord(std::span<const std::uint8_t, kPartitionEntrySize> entry, int number) {
  const EntryFields fields = ReadEntry(entry);
  ListedRecord record;
  record.Number = number;
  record.BootFlag = fields.bootFlag;
  record.Type = fields.type;
  // Every display name begins with the blank that follows " KB" in a list.
  record.TypeName = std::string(PartitionTypeName(record.Type).substr(1));
  record.First = ListedOf(fields.first);
  record.Last = ListedOf(fields.last);
  record.FirstSector = fields.firstSector;
  // SizeKb below halves this count, as two 512-byte sectors make one KB: 600 sectors give 300, and
  // 63 give 31 with the odd sector dropped.
  record.SectorCount = fields.sectorCount;
  // The lists keep their signed texts; the number is the stored one's.
  record.SizeKb = fields.sectorCount / 2;
  // ListedSectorCount may give a negative number where the stored count is large, so this text can
  // differ from SizeKb.
  record.SizeText = SizeText(ListedSectorCount(entry)) + " KB";
  return record;
}

DiskListing MakeListing(const MbrSector& mbr, const ProgramSectors& program,
                        const DiskGeometry& geometry) {
  DiskListing listing;
  listing.Geometry = geometry;
  const InstallationState state = InstallationStateOf(mbr, program);
  // Two flags carry the state; both stay false on a disk that is neither installed nor
  // interrupted.
  listing.Installed = state == InstallationState::Installed;
  listing.InterruptedInstallation = state == InstallationState::Interrupted;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    listing.Partitions.push_back(DecodeRecord(PartitionSlot(mbr, slot), slot));
  }
  // A full set of boot entries reaches into the signature's bytes, so the signature is read only
  // when there are fewer. The test for Installed comes first because without the boot manager the
  // program sectors hold no entry count to go by.
  if (!listing.Installed || ListedEntryCount(program) < kBootEntryCount) {
    listing.DiskSignature = Load32(DiskSignature(mbr), 0);
  }
  // From here on the program sectors are read as the menu, which holds only for an installed boot
  // manager; otherwise Entries stays empty.
  if (!listing.Installed) return listing;
  const int count = ListedEntryCount(program);
  const std::optional<int> lastBoot = LastBootEntry(mbr, count);
  for (int entry = 1; entry <= count; ++entry) {
    // BootEntrySlot counts from 0, while PartitionSlot, MenuName and the number shown count from
    // 1.
    ListedRecord record = DecodeRecord(BootEntrySlot(mbr, entry - 1), entry);
    // Menu names are stored in code page 437; converting them here gives both output forms UTF-8.
    record.Name = tui::Cp437ToUtf8(MenuName(program, entry));
    // An empty optional equals no number, so without a last-boot entry no record is marked.
    record.LastBoot = lastBoot == entry;
    // The result depends on the geometry as well as on the record, so the same entry can be read
    // differently under another geometry.
    record.Read = MenuReadOf(BootEntrySlot(mbr, entry - 1), geometry);
    listing.Entries.push_back(std::move(record));
  }
  return listing;
}

ListingRead ReadListing(SectorDevice& device, const std::optional<std::string>& probePath) {
  TrackModel track;
  ListingRead result;
  result.Reads = ReadTrack(device, track);
  DiskGeometry geometry;
  GetDriveParameters(device, kBootDrive, geometry);
  // Runs even after a failed read, on whatever `track` then holds; the caller has to look at Reads
  // before using the listing.
  result.Listing = MakeListing(track.CurrentMbr, track.Program, geometry);
  // Tests whether a path was given, not whether it has text: an empty path still asks for the
  // probe, which then works from the first track.
  if (probePath) {
    result.Listing.Content =
        ProbeByPathOrFirstTrack(*probePath, device, geometry.MaxSector, track.CurrentMbr);
  }
  return result;
}

std::string ListingText(const DiskListing& listing, const std::string& disk) {
  const DiskGeometry& g = listing.Geometry;
  std::string text = "Disk: " + disk + "\n";
  // Cylinders and heads are numbered from 0, so their count is the highest number plus one;
  // sectors are numbered from 1, so the highest is already the count. Maxima of 1023, 254 and 63
  // print as 1024, 255 and 63.
  text += "BIOS geometry: " + std::to_string(g.MaxCylinder + 1) + " cylinders, " +
          std::to_string(g.MaxHead + 1) + " heads, " + std::to_string(g.MaxSector) +
          " sectors per track\n";
  text += "Boot manager: ";
  text += listing.Installed ? "installed, " + std::to_string(listing.Entries.size()) +
                                  (listing.Entries.size() == 1 ? " entry" : " entries")
                            : std::string("not installed");
  // The line before is still open: each optional part begins with its own line break, and the two
  // breaks before the first table end the last part and add a blank line.
  if (listing.InterruptedInstallation) text += std::string("\n") + kInterruptedInstallationText;
  if (listing.Content) {
    text += "\nDisk holds: " + DiskContentText(*listing.Content);
    if (!FitForBootManager(*listing.Content)) {
      text +=
          "\nInstall refuses this disk: the boot manager needs a disk partitioned with a DOS "
          "partition table.";
    }
  }
  text += "\n\nBoottable (the partition table of sector 1):\n";
  text += HeaderLine("Slot", false) + "\n";
  for (const ListedRecord& r : listing.Partitions) text += RecordLine(r, false) + "\n";
  if (!listing.Installed) return text;
  text +=
      "\nPrimary partitiontable (the boot manager's entries in menu order;\n"
      "> marks the entry in the last-boot slot):\n";
  text += HeaderLine("Entry", true) + "\n";
  for (const ListedRecord& r : listing.Entries) text += RecordLine(r, true) + "\n";
  // Collected first, so that the heading appears only when at least one entry is not read by its
  // start fields.
  std::string reads;
  for (const ListedRecord& r : listing.Entries) {
    if (r.Read == MenuRead::ByStartFields) continue;
    reads += "Entry " + std::to_string(r.Number) + ": " + MenuReadText(r.Read) + "\n";
  }
  if (!reads.empty()) {
    text += "\nNot read by their start C/H/S under this BIOS geometry:\n" + reads;
  }
  return text;
}

std::string ListingJson(const DiskListing& listing, const std::string& disk) {
  JsonWriter json;
  json.BeginObject();
  json.Key("format");
  json.String("torvik-list");
  NumberMember(json, "version", 1);
  json.Key("disk");
  json.String(disk);
  json.Key("geometry");
  json.BeginObject();
  NumberMember(json, "cylinders", listing.Geometry.MaxCylinder + 1);
  NumberMember(json, "heads", listing.Geometry.MaxHead + 1);
  NumberMember(json, "sectors", listing.Geometry.MaxSector);
  json.EndObject();
  // 0 means the size is not known; both members are then left out instead of being given as 0.
  if (listing.DiskSectors != 0) {
    NumberMember(json, "disk_sectors", static_cast<std::int64_t>(listing.DiskSectors));
    NumberMember(json, "sector_size", listing.LogicalSectorSize);
  }
  json.Key("disk_signature");
  if (listing.DiskSignature) {
    char hex[16];
    // Padded to eight digits and written as a string, which keeps leading zeros: 0x1A2B becomes
    // "00001a2b".
    std::snprintf(hex, sizeof hex, "%08x", *listing.DiskSignature);
    json.String(hex);
  } else {
    json.Null();
  }
  json.Key("installed");
  json.Bool(listing.Installed);
  json.Key("interrupted_installation");
  json.Bool(listing.InterruptedInstallation);
  if (listing.Content) WriteContent(json, *listing.Content);
  json.Key("partitions");
  json.BeginArray();
  for (const ListedRecord& r : listing.Partitions) WriteRecord(json, "slot", r, false);
  json.EndArray();
  // The arrays are written even when empty, so a script finds "entries" as [] on a disk without
  // the boot manager.
  json.Key("entries");
  json.BeginArray();
  for (const ListedRecord& r : listing.Entries) WriteRecord(json, "entry", r, true);
  json.EndArray();
  json.Key("logical_partitions");
  json.BeginArray();
  for (const ListedRecord& r : listing.Logical) WriteRecord(json, "number", r, false);
  json.EndArray();
  // Present only when the chain ended early, so the key itself tells a script that the logical
  // partitions may be incomplete.
  if (!listing.LogicalChainEnd.empty()) {
    json.Key("logical_chain_end");
    json.String(listing.LogicalChainEnd);
  }
  json.EndObject();
  // Text returns a reference into `json`; returning by value copies the document before the writer
  // is destroyed.
  return json.Text();
}

}  // namespace torvik
