/*
 * Lets the user change name, positions and type of one boot entry, working on texts until Ok. The
 * constructor loads the entry into Data and the controls; Check and Ok each read the controls back
 * and test them the same way. Check just reports, while Ok stores into the working buffers,
 * updates the list item and closes the dialog. The command that closes it tells the caller whether
 * anything was stored.
 */
#include "install/ui/edit_partition_dialog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared_ui/commands.h"
#include "shared_ui/table_texts.h"
#include "disk/partition_types.h"
#include "install/ui/edit_check_report.h"
#include "install/ui/edit_partition_data.h"
#include "install/ui/field_messages.h"
#include "install/ui/partition_id_prompt.h"
#include "tui/button.h"
#include "tui/cluster.h"
#include "tui/commands.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/message_box.h"
#include "tui/static_text.h"

namespace torvik {
namespace {

constexpr tui::Rect kFrame{13, 0, 66, 21};
constexpr int kNameLength = static_cast<int>(kLineNameSize);
constexpr int kCylinderLength = 5;
constexpr int kHeadSectorLength = 3;

// The limit shown is exclusive: a highest cylinder of 1023 appears as "<1024".
std::string LimitText(unsigned highest) { return "<" + std::to_string(highest + 1); }

std::vector<std::string> TypeItems(std::uint8_t type) {
  std::vector<std::string> items;
  for (std::string_view text : PartitionTypeList()) items.emplace_back(text);
  // The list's fixed text for this item is replaced by one made from the entry's current type.
  items[kOtherTypeIndex] = OtherTypeItemText(type);
  return items;
}

// The name the entry's list item shows; an entry that the list does not
// hold yet (one being added) is named by its menu line.
std::string LoadedName(ToolHost& host, int entryNo) {
  // A missing list and an index past its end both lead to the fallback, which builds the item text
  // from the buffers and takes the name out of that, so both ways yield a name in the same form.
  const tui::StringCollection* items = host.BootEntryList().List();
  const auto index = static_cast<std::size_t>(entryNo - 1);
  if (items != nullptr && index < items->Count()) return NameOfPrimaryItem(items->At(index));
  const TrackModel& track = host.Track();
  return NameOfPrimaryItem(PrimaryTableItemText(track.CurrentMbr, track.Program, entryNo));
}

}  // namespace

EditPartitionDialog::EditPartitionDialog(ToolHost& host, int entryNo)
    : tui::Dialog(kFrame, "Edit Partitition"), host_(host) {
  using tui::Rect;
  EntryNo = static_cast<std::uint8_t>(entryNo);
  // Slots count from 0 and entries from 1, so entry 1 is slot 0. The slot is only read here.
  const auto slot = BootEntrySlot(std::as_const(host.Track().CurrentMbr), EntryNo - 1);
  const DiskGeometry& geometry = host.Geometry();
  const std::string cylinderLimit = LimitText(geometry.MaxCylinder);
  const std::string headLimit = LimitText(geometry.MaxHead);
  const std::string sectorLimit = LimitText(geometry.MaxSector);

  // The input lines and the type buttons are inserted in the order of ToDialogData's values: name,
  // first track, head and sector, last track, head and sector, type. Changing the order on one
  // side alone would put values into the wrong fields.
  auto* name = Insert(std::make_unique<tui::InputLine>(Rect{9, 2, 50, 3}, kNameLength));
  Insert(std::make_unique<tui::Label>(Rect{3, 2, 8, 3}, "Name", name));
  auto* firstTrack = Insert(std::make_unique<tui::InputLine>(Rect{38, 5, 44, 6}, kCylinderLength));
  Insert(std::make_unique<tui::Label>(Rect{25, 5, 37, 6}, "First Track", firstTrack));
  auto* firstHead = Insert(std::make_unique<tui::InputLine>(Rect{38, 6, 43, 7}, kHeadSectorLength));
  Insert(std::make_unique<tui::StaticText>(Rect{45, 5, 51, 6}, cylinderLimit));
  Insert(std::make_unique<tui::StaticText>(Rect{45, 9, 51, 10}, cylinderLimit));
  Insert(std::make_unique<tui::Label>(Rect{26, 6, 37, 7}, "First Head", firstHead));
  Insert(std::make_unique<tui::StaticText>(Rect{45, 6, 51, 7}, headLimit));
  Insert(std::make_unique<tui::StaticText>(Rect{45, 10, 51, 11}, headLimit));
  auto* firstSector =
      Insert(std::make_unique<tui::InputLine>(Rect{38, 7, 42, 8}, kHeadSectorLength));
  Insert(std::make_unique<tui::Label>(Rect{24, 7, 37, 8}, "First Sector", firstSector));
  Insert(std::make_unique<tui::StaticText>(Rect{45, 7, 51, 8}, sectorLimit));
  Insert(std::make_unique<tui::StaticText>(Rect{45, 11, 51, 12}, sectorLimit));
  auto* lastTrack = Insert(std::make_unique<tui::InputLine>(Rect{38, 9, 44, 10}, kCylinderLength));
  Insert(std::make_unique<tui::Label>(Rect{26, 9, 37, 10}, "Last Track", lastTrack));
  auto* lastHead =
      Insert(std::make_unique<tui::InputLine>(Rect{38, 10, 43, 11}, kHeadSectorLength));
  Insert(std::make_unique<tui::Label>(Rect{27, 10, 37, 11}, "Last Head", lastHead));
  auto* lastSector =
      Insert(std::make_unique<tui::InputLine>(Rect{38, 11, 42, 12}, kHeadSectorLength));
  Insert(std::make_unique<tui::Label>(Rect{25, 11, 37, 12}, "Last Sector", lastSector));
  auto* types =
      Insert(std::make_unique<tui::RadioButtons>(Rect{3, 5, 24, 19}, TypeItems(slot[kEntryType])));
  Insert(std::make_unique<tui::Label>(Rect{2, 4, 18, 5}, "Partititontype", types));
  // None of the three is the default button: Enter in a field presses nothing.
  Insert(std::make_unique<tui::Button>(Rect{37, 13, 50, 15}, "C~h~eck", cmCheck));
  Insert(std::make_unique<tui::Button>(Rect{37, 16, 50, 18}, "~O~k", cmEditOk));
  Insert(std::make_unique<tui::Button>(Rect{37, 18, 50, 20}, "~C~ancel", tui::cmCancel));

  // Kept for Ok, which passes it to the prompt for a type number.
  OtherType = OtherTypeOf(slot);
  Data = LoadEditData(slot, LoadedName(host, EntryNo));
  // The texts as loaded stay here unchanged, because CheckPositions needs them beside the current
  // ones to tell typed positions from untouched ones.
  loaded_ = Data.Positions;
  SetData(ToDialogData(Data));
  SetCurrent(name);
}

void EditPartitionDialog::HandleEvent(tui::Event& event) {
  // The base class goes first, so the test below sees the event as it left it; one that is no
  // longer a command is ignored.
  tui::Dialog::HandleEvent(event);
  if (event.kind != tui::EventKind::Command) return;
  if (event.command == cmCheck) {
    event.Clear();
    Check();
  } else if (event.command == cmEditOk) {
    // Cleared before Ok runs, so that the command is not handled a second time.
    event.Clear();
    Ok();
  }
}

// Shows the message for texts that cannot be used as positions. LastBeforeFirst passes because the
// callers differ: Check describes it in its report, Ok refuses it with a message of its own.
bool EditPartitionDialog::PositionsPass(PositionsStatus status) const {
  switch (status) {
    case PositionsStatus::Ready:
    case PositionsStatus::LastBeforeFirst: return true;
    case PositionsStatus::FirstIllegal:
    case PositionsStatus::LastIllegal:
      tui::MessageBox(kIllegalCharacterText, tui::mfError | tui::mfOKButton);
      return false;
    case PositionsStatus::FirstRange:
    case PositionsStatus::LastRange:
      tui::MessageBox(kRangeErrorText, tui::mfError | tui::mfOKButton);
      return false;
  }
  return false;
}

void EditPartitionDialog::Check() {
  Data = FromDialogData(GetData());
  const MbrSector& mbr = host_.Track().CurrentMbr;
  const auto slot = BootEntrySlot(mbr, EntryNo - 1);
  EditCheckFacts facts;
  facts.Positions = CheckPositions(host_.Geometry(), slot, loaded_, Data.Positions);
  if (!PositionsPass(facts.Positions.Status)) return;
  // With the last position before the first there is no range to compare, and the report would not
  // mention overlaps anyway.
  if (facts.Positions.Status == PositionsStatus::Ready) {
    facts.Overlapping = OverlappingEntries(mbr, EntryNo, facts.Positions.Bounds);
  }
  // Tests the slot as it stands in the buffer, whatever has been typed.
  facts.StoredFieldsAgree = LinearFieldsAgree(host_.Geometry(), slot);
  tui::MessageBox(EditCheckReport(facts), tui::mfInformation | tui::mfOKButton);
}

// Every refusal comes before StoreEntryEdit, so leaving early keeps the buffers and the list as
// they were. After a position error the dialog stays open for another try.
void EditPartitionDialog::Ok() {
  Data = FromDialogData(GetData());
  TrackModel& track = host_.Track();
  const DiskGeometry& geometry = host_.Geometry();
  const PositionsCheck check =
      CheckPositions(geometry, BootEntrySlot(std::as_const(track.CurrentMbr), EntryNo - 1), loaded_,
                     Data.Positions);
  if (!PositionsPass(check.Status)) return;
  if (check.Status == PositionsStatus::LastBeforeFirst) {
    tui::MessageBox(kLastBeforeFirstText, tui::mfError | tui::mfOKButton);
    return;
  }

  std::uint8_t type = IndexToType(static_cast<std::uint8_t>(Data.TypeIndex));
  // The marker is no type to store: it means the "other" item is chosen, and the number has to
  // come from the prompt.
  if (type == kOtherTypeMarker) {
    const std::optional<std::uint8_t> typed = AskPartitionId(host_.App(), OtherType);
    // No answer can come any more: the whole edit counts as cancelled, and
    // nothing has been stored yet.
    if (!typed) {
      EndModal(tui::cmCancel);
      return;
    }
    type = *typed;
  }

  // The first change to the buffers. It must precede the list update, since PrimaryItemText reads
  // the slot just stored.
  StoreEntryEdit(track.CurrentMbr, track.Program, EntryNo, geometry, check.Typed, type, Data.Name);
  ReplaceListItem(
      PrimaryItemText(BootEntrySlot(std::as_const(track.CurrentMbr), EntryNo - 1), Data.Name));
  // OK is what makes the Add command keep its new entry; any other command makes it take the entry
  // back.
  EndModal(tui::cmOK);
}

void EditPartitionDialog::ReplaceListItem(std::string text) {
  // While detached, the collection belongs to this function, and the list has it again only after
  // NewList.
  tui::ListBox& list = host_.BootEntryList();
  std::unique_ptr<tui::StringCollection> items = list.DetachList();
  if (items) {
    const auto index = static_cast<std::size_t>(EntryNo - 1);
    // Entry 3 has index 2: with three items its text is replaced, with two it is inserted as a new
    // item.
    if (index < items->Count())
      items->Replace(index, std::move(text));
    else
      items->Insert(std::move(text));
  }
  // Handing the collection back focuses the first item and redraws.
  list.NewList(std::move(items));
}

}  // namespace torvik
