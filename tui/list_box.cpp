/*
 * Shows a scrolling window of rows over an owned collection, described by range_, focused_ and
 * top_. Keys, presses and the scroll bar all go through FocusItem, which clamps the index, scrolls
 * just far enough to show it and sends the result back to the bar. Replacing or detaching the
 * collection goes through SetRange, which starts again from the first item.
 */
#include "tui/list_box.h"

#include <algorithm>

#include "tui/palette.h"

namespace tui {

ListBox::ListBox(Rect bounds, int /*numCols*/, ScrollBar* scrollBar)
    : View(bounds), scrollBar_(scrollBar) {
  SetSelectable(true);
  // The bar keeps this callback with a plain `this`, so it must not report changes once the list
  // is gone.
  if (scrollBar_ != nullptr) scrollBar_->OnChange([this](int value) { FocusItem(value); });
  SyncScrollBar();
}

void ListBox::NewList(std::unique_ptr<StringCollection> list) {
  list_ = std::move(list);
  SetRange(list_ ? static_cast<int>(list_->Count()) : 0);
}

std::unique_ptr<StringCollection> ListBox::DetachList() {
  std::unique_ptr<StringCollection> detached = std::move(list_);
  SetRange(0);
  return detached;
}

void ListBox::SetRange(int range) {
  range_ = std::max(0, range);
  focused_ = 0;
  top_ = 0;
  SyncScrollBar();
}

void ListBox::FocusItem(int item) {
  // With no items the upper bound below would be -1, which std::clamp does not allow.
  if (range_ == 0) return;
  focused_ = std::clamp(item, 0, range_ - 1);
  const int rows = std::max(1, Bounds().Height());
  if (focused_ < top_) top_ = focused_;
  // With 5 rows and top_ 0, item 7 gives top_ 3, so it becomes the last visible row.
  if (focused_ >= top_ + rows) top_ = focused_ - rows + 1;
  SyncScrollBar();
}

void ListBox::SyncScrollBar() {
  if (scrollBar_ != nullptr)
    scrollBar_->SetParams(focused_, std::max(0, range_ - 1), std::max(1, Bounds().Height() - 1));
}

std::string ListBox::ItemText(int item) const {
  return list_ ? list_->At(static_cast<std::size_t>(item)) : std::string();
}

void ListBox::Draw(DrawContext& context) {
  const int w = Bounds().Width();
  const int rows = Bounds().Height();
  const bool focused = IsFocused();
  context.Fill(Rect{0, 0, w, rows}, ' ', palette::kList);
  for (int row = 0; row < rows; ++row) {
    const int item = top_ + row;
    if (item >= range_) break;
    std::uint8_t attr = palette::kList;
    if (item == focused_) attr = focused ? palette::kListFocused : palette::kListSelected;
    // Fills the whole row first, so the highlight also covers the margin and the space after a
    // short text.
    context.Fill(Rect{0, row, w, row + 1}, ' ', attr);
    std::string text = ItemText(item);
    if (static_cast<int>(text.size()) > w - 1)
      text.resize(static_cast<std::size_t>(std::max(0, w - 1)));
    context.Write(1, row, text, attr);
  }
}

void ListBox::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    if (event.mouse.action == MouseAction::Press) {
      const Point p = ToLocal(event.mouse.x, event.mouse.y);
      const int item = top_ + p.y;
      // A press on the blank rows below the last item moves nothing, but is still cleared.
      if (p.y >= 0 && p.y < Bounds().Height() && item < range_) {
        FocusItem(item);
        // The focus moves first, so an ItemChosen override can end a dialog whose caller then
        // reads Focused().
        if (event.mouse.doubleClick) ItemChosen(item);
      }
    }
    event.Clear();
    return;
  }
  if (event.kind != EventKind::Key || event.key.alt) return;
  const int page = std::max(1, Bounds().Height() - 1);
  switch (event.key.key) {
    case Key::Up: FocusItem(focused_ - 1); break;
    case Key::Down: FocusItem(focused_ + 1); break;
    case Key::PageUp: FocusItem(focused_ - page); break;
    case Key::PageDown: FocusItem(focused_ + page); break;
    case Key::Home: FocusItem(0); break;
    case Key::End: FocusItem(range_ - 1); break;
    default: return;
  }
  event.Clear();
}

}  // namespace tui
