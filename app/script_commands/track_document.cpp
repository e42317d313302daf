/*
 * Turns a JSON text into a TrackDocument, or into one line that says what is wrong.
 * ReadTrackDocument parses the text, then Read goes through the members in a fixed order by way of
 * Record, Address, Number and Member. The first trouble is thrown as Invalid and caught in one
 * place, so the caller gets a whole document or none. The where string grows on the way down,
 * which lets a message name the exact member.
 */
#include "app/script_commands/track_document.h"

#include <nlohmann/json.hpp>

namespace torvik {
namespace {

using Json = nlohmann::json;

// A member's trouble, carried up to the one place that reports it.
struct Invalid {
  std::string why;
};

// The result refers into object, so the parsed root has to outlive it. The object test comes first
// because find on an array or a number gives end(), and the message would wrongly say "missing".
const Json& Member(const Json& object, const std::string& where, const char* key) {
  if (!object.is_object()) throw Invalid{where + ": not an object"};
  const auto found = object.find(key);
  if (found == object.end()) throw Invalid{where + "." + key + ": missing"};
  return *found;
}

// The parser stores whole numbers from 0 up as unsigned and negative ones as signed, and each kind
// is compared in its own type. A plain cast would turn -1 into 18446744073709551615, which passes
// when highest is UINT64_MAX. A value written as 1.0 is a float and is refused.
std::uint64_t Number(const Json& object, const std::string& where, const char* key,
                     std::uint64_t highest) {
  const Json& value = Member(object, where, key);
  const std::string name = where + "." + key;
  if (!value.is_number_integer()) throw Invalid{name + ": not a whole number"};
  if (value.is_number_unsigned()
          ? value.get<std::uint64_t>() > highest
          : value.get<std::int64_t>() < 0 ||
                static_cast<std::uint64_t>(value.get<std::int64_t>()) > highest) {
    throw Invalid{name + ": " + value.dump() + " is out of range 0-" + std::to_string(highest)};
  }
  return value.is_number_unsigned() ? value.get<std::uint64_t>()
                                    : static_cast<std::uint64_t>(value.get<std::int64_t>());
}

CylinderHeadSector Address(const Json& record, const std::string& where, const char* key) {
  const Json& address = Member(record, where, key);
  const std::string name = where + "." + key;
  CylinderHeadSector result;
  // What the packed three bytes can hold: ten bits of cylinder, eight of
  // head, six of sector.
  result.cylinder = static_cast<std::uint32_t>(Number(address, name, "cylinder", 1023));
  result.head = static_cast<std::uint8_t>(Number(address, name, "head", 255));
  result.sector = static_cast<std::uint8_t>(Number(address, name, "sector", 63));
  return result;
}

// The slot and entry numbers are not read: the order of the array is the
// order of the table (an entry moved up the array moves up the menu).
EntryFields Record(const Json& record, const std::string& where) {
  EntryFields fields;
  // The casts cut nothing off, since Number has already held each value to the range of its field.
  // Whether the C/H/S addresses agree with the sector numbers is not decided here.
  fields.bootFlag = static_cast<std::uint8_t>(Number(record, where, "boot_flag", 255));
  fields.type = static_cast<std::uint8_t>(Number(record, where, "type", 255));
  fields.first = Address(record, where, "start");
  fields.last = Address(record, where, "end");
  fields.firstSector =
      static_cast<std::uint32_t>(Number(record, where, "start_sector", UINT32_MAX));
  fields.sectorCount = static_cast<std::uint32_t>(Number(record, where, "sectors", UINT32_MAX));
  return fields;
}

TrackDocument Read(const Json& root) {
  if (!root.is_object()) throw Invalid{"the document is not a JSON object"};
  // Format and version are checked first, so a foreign document is refused for what it is and not
  // for some member it lacks.
  const Json& format = Member(root, "document", "format");
  if (format != "torvik-list")
    throw Invalid{"format: " + format.dump() + " where \"torvik-list\" belongs"};
  if (Number(root, "document", "version", UINT32_MAX) != 1) {
    throw Invalid{"version: only version 1 is known"};
  }
  TrackDocument document;
  const Json& installed = Member(root, "document", "installed");
  if (!installed.is_boolean()) throw Invalid{"installed: not true or false"};
  document.Installed = installed.get<bool>();
  // The member may be absent, which leaves DiskSectors empty. When it is there it must be a whole
  // number; even null is refused.
  if (root.contains("disk_sectors")) {
    document.DiskSectors = Number(root, "document", "disk_sectors", UINT64_MAX);
  }

  const Json& partitions = Member(root, "document", "partitions");
  // The place in the array is the slot number, so a missing record would move the later ones up a
  // slot.
  if (!partitions.is_array() || partitions.size() != kPartitionSlotCount) {
    throw Invalid{"partitions: not an array of the 4 slots"};
  }
  for (std::size_t i = 0; i < kPartitionSlotCount; ++i) {
    document.Partitions[i] = Record(partitions[i], "partitions[" + std::to_string(i) + "]");
  }

  const Json& entries = Member(root, "document", "entries");
  if (!entries.is_array()) throw Invalid{"entries: not an array"};
  // The member must be there in both cases; without the boot manager it has to be an empty array.
  if (!document.Installed && !entries.empty()) {
    throw Invalid{"entries: boot entries on a disk the document says has no boot manager"};
  }
  // The count is checked before any record is read, so a list that is too long is reported as such
  // and not by a fault in one of its entries.
  if (entries.size() > kBootEntryCount) {
    throw Invalid{"entries: " + std::to_string(entries.size()) +
                  " entries; the boot manager holds " + std::to_string(kBootEntryCount) +
                  " at most"};
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string where = "entries[" + std::to_string(i) + "]";
    DocumentEntry entry;
    entry.Fields = Record(entries[i], where);
    // Read here and not in Record, which also serves the partition slots, where no name is asked
    // for.
    const Json& name = Member(entries[i], where, "name");
    if (!name.is_string()) throw Invalid{where + ".name: not a string"};
    entry.Name = name.get<std::string>();
    document.Entries.push_back(std::move(entry));
  }
  return document;
}

}  // namespace

DocumentRead ReadTrackDocument(std::string_view text) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& error) {
    // The parser's words give the place: "parse error at line 3, column 7: ...".
    return {std::nullopt, std::string("not JSON: ") + error.what()};
  }
  // A second try block, so that text that is no JSON and JSON with a wrong member get different
  // messages.
  try {
    return {Read(root), {}};
  } catch (const Invalid& invalid) {
    return {std::nullopt, invalid.why};
  } catch (const Json::exception& error) {
    // What the library itself throws during the walk ends as an error text too and does not leave
    // the function.
    return {std::nullopt, error.what()};
  }
}

}  // namespace torvik
