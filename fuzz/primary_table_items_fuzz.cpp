// The item collections of both table lists over arbitrary first tracks: the
// input is sector 1 and then sectors 2 to 4, cut or padded with zeros.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "shared_ui/table_lists.h"
#include "shared_ui/table_texts.h"
#include "fuzz/fuzz_check.h"
#include "disk_format/track_layout.h"

namespace {

using torvik::fuzz::Require;

// List items are at most 255 characters long.
constexpr std::size_t kItemLimit = 255;

// A line ends the list when the first byte of its name field is the horizontal frame character,
// whatever the rest of the line holds.
bool EndsTheList(const torvik::ProgramSectors& program, int entry) {
  return torvik::MenuLine(program, entry)[torvik::kLineNameOffset] == torvik::kFrameHorizontal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torvik::MbrSector mbr{};
  torvik::ProgramSectors program{};
  std::copy_n(data, std::min(size, mbr.size()), mbr.begin());
  // Below the size of sector 1 the unsigned difference would wrap round to a huge count, so
  // program then stays all zeros.
  if (size > mbr.size()) {
    std::copy_n(data + mbr.size(), std::min(size - mbr.size(), program.size()), program.begin());
  }

  const auto texts = torvik::PrimaryTableItemTexts(mbr, program);
  const auto items = torvik::PrimaryTableItems(mbr, program);
  Require(!texts.empty() && texts.size() <= torvik::kBootEntryCount, "1 to 13 entries");
  // With equal counts, every index of texts is also one of items in the loop below.
  Require(items->Count() == texts.size(), "the collection holds every entry");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Require(items->At(i) == texts[i], "the collection holds the texts in entry order");
    Require(texts[i].size() <= kItemLimit, "an item fits a list");
    const int entry = static_cast<int>(i) + 1;
    // Entry 1 is exempt: it is listed even when its line is the bottom frame.
    Require(entry == 1 || !EndsTheList(program, entry), "no listed entry after the first ends it");
  }
  const int listed = static_cast<int>(texts.size());
  Require(listed == torvik::kBootEntryCount || EndsTheList(program, listed + 1),
          "the list stops only at the bottom frame or after 13 entries");

  const auto slots = torvik::BootTableItems(mbr);
  Require(slots->Count() == torvik::kPartitionSlotCount, "four partition slots");
  for (std::size_t i = 0; i < slots->Count(); ++i) {
    Require(slots->At(i).size() <= kItemLimit, "a slot item fits a list");
    Require(torvik::SlotNumberOfItem(slots->At(i)) == static_cast<int>(i) + 1,
            "a slot item reads back its slot");
  }
  // Freeing comes last, since the checks above still read the items.
  torvik::FreeAllStrings(*slots);
  torvik::FreeAllStrings(*items);
  Require(items->Count() == 0 && slots->Count() == 0, "freeing empties the collections");
  return 0;
}
