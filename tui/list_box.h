#pragma once
// A one-column list over a StringCollection that it owns. Each item is
// shown after a one-column margin; the focused item is highlighted and
// kept in view.

#include <memory>

#include "tui/scroll_bar.h"
#include "tui/string_collection.h"
#include "tui/view.h"

namespace tui {

class ListBox : public View {
 public:
  // Only one column is supported; numCols is accepted for the common shape.
  ListBox(Rect bounds, int numCols, ScrollBar* scrollBar = nullptr);

  // Shows a new collection (or none), focusing its first item; the old
  // collection is released.
  void NewList(std::unique_ptr<StringCollection> list);
  // Takes the collection away; the list is empty afterwards.
  std::unique_ptr<StringCollection> DetachList();
  StringCollection* List() const { return list_.get(); }

  int Focused() const { return focused_; }
  void FocusItem(int item);
  int Range() const { return range_; }
  int TopItem() const { return top_; }

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;

 protected:
  // Text shown for an item (without the margin).
  virtual std::string ItemText(int item) const;
  // A double click on an item.
  virtual void ItemChosen(int /*item*/) {}
  void SetRange(int range);

 private:
  void SyncScrollBar();

  std::unique_ptr<StringCollection> list_;
  ScrollBar* scrollBar_;
  int range_ = 0;
  int focused_ = 0;
  int top_ = 0;
};

}  // namespace tui
