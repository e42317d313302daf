#pragma once
// A column of marked items with one 16-bit value: the base of radio buttons
// (the value is the chosen item) and check boxes (bit i is item i).
// Up/Down move among the items, Space or a click presses one, Alt+letter
// presses the item with that hot letter.

#include <cstdint>
#include <string>
#include <vector>

#include "tui/view.h"

namespace tui {

class Cluster : public View {
 public:
  Cluster(Rect bounds, std::vector<std::string> items);

  std::uint16_t Value() const { return value_; }
  void SetValue16(std::uint16_t value);
  int CursorItem() const { return cursor_; }
  const std::vector<std::string>& Items() const { return items_; }
  // Changes an item's text (a radio button whose text depends on data).
  void SetItemText(std::size_t item, std::string text);

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;
  void HandleHotKey(Event& event) override;

  bool CarriesData() const override { return true; }
  void SetValue(const DataField& value) override;
  DataField GetValue() const override { return value_; }

 protected:
  virtual bool Marked(int item) const = 0;
  virtual void Press(int item) = 0;
  // The cursor moved to item (radio buttons follow it).
  virtual void MovedTo(int /*item*/) {}
  // The value was set from outside.
  virtual void ValueChanged() {}
  // The two brackets and the mark, e.g. "( )" and 0x07.
  virtual const char* Brackets() const = 0;
  virtual std::uint8_t Mark() const = 0;

  std::uint16_t value_ = 0;
  int cursor_ = 0;

 private:
  void MoveCursor(int item);

  std::vector<std::string> items_;
};

class RadioButtons : public Cluster {
 public:
  using Cluster::Cluster;

 protected:
  bool Marked(int item) const override { return value_ == item; }
  void Press(int item) override { value_ = static_cast<std::uint16_t>(item); }
  void MovedTo(int item) override { Press(item); }
  // The cursor starts on the chosen item.
  void ValueChanged() override {
    if (value_ < Items().size()) cursor_ = value_;
  }
  const char* Brackets() const override { return "( )"; }
  std::uint8_t Mark() const override { return 0x07; }
};

class CheckBoxes : public Cluster {
 public:
  using Cluster::Cluster;

  bool Checked(int item) const { return Marked(item); }

 protected:
  bool Marked(int item) const override { return item < 16 && ((value_ >> item) & 1) != 0; }
  void Press(int item) override {
    if (item < 16) value_ = static_cast<std::uint16_t>(value_ ^ (1u << item));
  }
  const char* Brackets() const override { return "[ ]"; }
  std::uint8_t Mark() const override { return 'X'; }
};

}  // namespace tui
