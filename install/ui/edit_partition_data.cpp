/*
 * Converts the edit record to the flat list of values the controls exchange, and back. Both
 * directions walk the positions through PositionFields, so their order is fixed in one place.
 */
#include "install/ui/edit_partition_data.h"

#include <array>
#include <functional>

namespace torvik {
namespace {

// The text fields after Name, in the order of their input lines.
std::array<std::reference_wrapper<std::string>, 6> PositionFields(PositionTexts& p) {
  return {p.FirstTrack, p.FirstHead, p.FirstSector, p.LastTrack, p.LastHead, p.LastSector};
}

std::string TextAt(const tui::DialogData& fields, std::size_t i) {
  // A short list or a value of another kind gives an empty text instead of an exception.
  if (i >= fields.size()) return {};
  const auto* text = std::get_if<std::string>(&fields[i]);
  return text != nullptr ? *text : std::string{};
}

}  // namespace

tui::DialogData ToDialogData(const EditPartitionData& data) {
  tui::DialogData fields{data.Name};
  // PositionFields hands out references that can be written through, so the constant record is
  // copied first.
  PositionTexts positions = data.Positions;
  for (const std::string& text : PositionFields(positions)) fields.emplace_back(text);
  fields.emplace_back(data.TypeIndex);
  return fields;
}

EditPartitionData FromDialogData(const tui::DialogData& fields) {
  EditPartitionData data;
  data.Name = TextAt(fields, 0);
  std::size_t i = 1;
  for (std::string& text : PositionFields(data.Positions)) text = TextAt(fields, i++);
  // After the six texts i is 7, the place of the type index.
  if (i < fields.size()) {
    if (const auto* index = std::get_if<std::uint16_t>(&fields[i])) data.TypeIndex = *index;
  }
  return data;
}

}  // namespace torvik
