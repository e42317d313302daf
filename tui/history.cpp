/*
 * Opens a modal list of stored texts beside the linked input line and puts the chosen one into
 * that line. Open places the window and runs it through ExecView; a double click or Enter ends it
 * with cmOK, and Chosen then gives the row, which indexes the items Open fetched. When the
 * enclosing dialog ends, ModalEnded sends the line's text, or whatever recordWith_ supplies, to
 * the store.
 */
#include "tui/history.h"

#include <algorithm>
#include <memory>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/history_store.h"
#include "tui/list_box.h"
#include "tui/palette.h"
#include "tui/shown_path.h"

namespace tui {

namespace {

// The drop-down list: Enter or a double click takes the focused text.
class HistoryWindow : public Dialog {
 public:
  HistoryWindow(Rect bounds, const std::vector<HistoryItem>& entries) : Dialog(bounds, "") {
    flags = wfClose;
    auto items = std::make_unique<StringCollection>(entries.size(), 1);
    // Inside the frame, less the blank before each item.
    const auto room = static_cast<std::size_t>(std::max(1, bounds.Width() - 3));
    // One row per entry in the same order, because Open uses the row number as an index into its
    // items. A window 16 wide leaves 13 characters.
    for (const HistoryItem& e : entries) items->Insert(FittedFromTheEnd(e.text, room));
    list_ = Insert(
        std::make_unique<ChoosingList>(Rect{1, 1, bounds.Width() - 1, bounds.Height() - 1}, *this));
    list_->NewList(std::move(items));
  }
  int Chosen() const { return list_->Focused(); }

  void HandleEvent(Event& event) override {
    Dialog::HandleEvent(event);
    // ListBox leaves Enter uncleared, so it can be acted on here after the base class has had its
    // turn.
    if (event.kind == EventKind::Key && event.key.key == Key::Enter) {
      event.Clear();
      EndModal(cmOK);
    }
  }

 private:
  class ChoosingList : public ListBox {
   public:
    ChoosingList(Rect bounds, Dialog& owner) : ListBox(bounds, 1), owner_(owner) {}

   protected:
    void ItemChosen(int) override { owner_.EndModal(cmOK); }

   private:
    Dialog& owner_;
  };

  ChoosingList* list_;
};

}  // namespace

History::History(Rect bounds, InputLine* link, std::uint16_t historyId)
    : View(bounds), link_(link), historyId_(historyId) {}

void History::Draw(DrawContext& context) {
  context.Put(0, 0, 0xDE, palette::kHistoryIcon);
  context.Put(1, 0, 0x19, palette::kHistoryArrow);
  context.Put(2, 0, 0xDD, palette::kHistoryIcon);
}

void History::Open() {
  Application* app = Application::Current();
  if (app == nullptr || link_ == nullptr) return;
  // A copy of the stored items, unaffected by changes to the store while the window runs.
  const std::vector<HistoryItem> items = HistoryItems(historyId_);
  if (items.empty()) {
    app->Bell();
    return;
  }
  // Below the input line, inside the desktop.
  const Rect desk = app->Desktop().ScreenBounds();
  const Rect line = link_->ScreenBounds();
  const int width = std::max(line.Width() + 2, 16);
  // Two rows go to the frame, so at most eight items show at once and the list scrolls for the
  // rest.
  const int height = std::min(static_cast<int>(items.size()) + 2, 10);
  int left = std::clamp(line.left - 1 - desk.left, 0, std::max(0, desk.Width() - width));
  int top = line.bottom - desk.top;
  // No room below, so it opens above: with desk.top 1, a desktop 23 high, the line on screen row
  // 20 and height 6, top goes from 20 to 13 and the window ends just above the line.
  if (top + height > desk.Height()) top = std::max(0, line.top - desk.top - height);
  HistoryWindow window(Rect{left, top, left + width, top + height}, items);
  if (app->ExecView(window) == cmOK) {
    const HistoryItem& item = items[static_cast<std::size_t>(window.Chosen())];
    link_->SetText(item.text);
    link_->Focus();
    if (onTaken_) onTaken_(item);
  }
}

void History::HandleEvent(Event& event) {
  if (event.kind != EventKind::Mouse) return;
  const bool press = event.mouse.action == MouseAction::Press;
  event.Clear();
  if (press) Open();
}

// InputLine does not handle Down and leaves it uncleared, which lets the key get as far as the hot
// key pass.
void History::HandleHotKey(Event& event) {
  if (event.kind == EventKind::Key && event.key.key == Key::Down && !event.key.alt &&
      link_ != nullptr && link_->IsFocused()) {
    event.Clear();
    Open();
  }
}

void History::ModalEnded(Command result) {
  // Cancelling records nothing. An empty text gets past this check but is dropped by HistoryAdd.
  if (result == cmCancel || link_ == nullptr) return;
  if (!recordWith_) {
    HistoryAdd(historyId_, link_->Text());
  } else if (const std::optional<HistoryItem> item = recordWith_()) {
    HistoryAdd(historyId_, *item);
  }
}

}  // namespace tui
