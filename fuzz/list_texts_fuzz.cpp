// The list texts read back: the slot digit after the first "!" and the
// menu name after the first " AS ". The input is taken twice: as an item
// text of any form, and as a sector 1 and a menu name whose own item texts
// must read back to the slot and the name they were made from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared_ui/table_texts.h"
#include "fuzz/fuzz_check.h"
#include "disk_format/track_layout.h"

namespace {

using torvik::fuzz::Require;

void ReadAnyText(std::string_view text) {
  if (const auto slot = torvik::SlotNumberOfItem(text)) {
    Require(*slot >= 1 && *slot <= torvik::kPartitionSlotCount, "a slot number is 1 to 4");
    const std::size_t mark = text.find(torvik::kSlotSuffixMark);
    Require(mark != std::string_view::npos && text[mark + 1] == '0' + *slot,
            "the slot digit follows the first mark");
  }
  const std::string name = torvik::NameOfPrimaryItem(text);
  Require(name.size() <= torvik::kLineNameSize, "a name has at most 40 characters");
  const std::size_t separator = text.find(torvik::kNameSeparator);
  if (separator == std::string_view::npos) {
    Require(name.empty(), "a text without separator has no name");
  } else {
    Require(text.substr(separator + torvik::kNameSeparator.size()).starts_with(name),
            "the name is what follows the first separator");
  }
}

void ReadBackOwnTexts(const std::uint8_t* data, std::size_t size) {
  torvik::MbrSector mbr{};
  std::copy_n(data, std::min(size, mbr.size()), mbr.begin());
  const std::size_t rest = size > mbr.size() ? size - mbr.size() : 0;
  std::string name(torvik::kLineNameSize, ' ');
  std::copy_n(data + (size - rest), std::min(rest, name.size()), name.begin());

  for (int slot = 1; slot <= torvik::kPartitionSlotCount; ++slot) {
    Require(torvik::SlotNumberOfItem(torvik::BootTableItemText(mbr, slot)) == slot,
            "a slot's item reads back its own slot number");
  }
  // Entry k's item takes slot k - 1's size and type and line k's name; the
  // name is put on every line, shifted by one character per line.
  torvik::ProgramSectors program{};
  for (int entry = 1; entry <= torvik::kBootEntryCount; ++entry) {
    std::rotate(name.begin(), name.begin() + 1, name.end());
    std::ranges::copy(name, torvik::MenuLine(program, entry).begin() + torvik::kLineNameOffset);
    Require(torvik::NameOfPrimaryItem(torvik::PrimaryTableItemText(mbr, program, entry)) ==
                torvik::TrimName(name),
            "an entry's item reads back its own trimmed name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadAnyText(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadBackOwnTexts(data, size);
  return 0;
}
