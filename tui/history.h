#pragma once
// The small icon beside an input line that opens the list of the line's
// earlier texts (a click on it, or Down while the line has the focus). The
// line's text is recorded under the history id whenever its dialog ends
// with anything but cmCancel.

#include <cstdint>

#include "tui/input_line.h"

namespace tui {

class History : public View {
 public:
  History(Rect bounds, InputLine* link, std::uint16_t historyId);

  std::uint16_t HistoryId() const { return historyId_; }
  // Shows the earlier texts; the one chosen goes into the input line.
  void Open();

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;
  void HandleHotKey(Event& event) override;
  void ModalEnded(Command result) override;

 private:
  InputLine* link_;
  std::uint16_t historyId_;
};

}  // namespace tui
