#pragma once
// A one-row bar of items such as "~Alt-X~ Exit". An item's key, or a mouse
// press and release over the item, posts its command while the command is
// enabled. An item with an empty text is a key binding only. The same bar
// serves as a one-item line in the top row.

#include <memory>
#include <string>
#include <vector>

#include "tui/view.h"

namespace tui {

struct StatusItem {
  std::string text;
  KeyEvent key;
  Command command = 0;
};

class StatusLine : public View {
 public:
  StatusLine(Rect bounds, std::vector<StatusItem> items);

  const std::vector<StatusItem>& Items() const { return items_; }

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;

 private:
  // The item drawn at column x, or -1.
  int ItemAt(int x) const;
  void Post(const StatusItem& item) const;

  std::vector<StatusItem> items_;
  int pressed_ = -1;
};

// The bar of a plain application: "~Alt-X~ Exit", Alt-X posting cmQuit.
std::unique_ptr<StatusLine> StandardStatusLine(Rect bounds);

}  // namespace tui
