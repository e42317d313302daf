#pragma once
// The small icon beside an input line that opens the list of the line's
// earlier texts (a click on it, or Down while the line has the focus). The
// line's text is recorded under the history id whenever its dialog ends
// with anything but cmCancel; a dialog may record another item instead.

#include <cstdint>
#include <functional>
#include <optional>

#include "tui/history_store.h"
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

  // Called with the item taken from the list, after its text went into the
  // input line.
  void OnTaken(std::function<void(const HistoryItem&)> f) { onTaken_ = std::move(f); }
  // What to record when the dialog ends (nothing when it gives nothing);
  // the input line's text unless set.
  void RecordWith(std::function<std::optional<HistoryItem>()> f) { recordWith_ = std::move(f); }

 private:
  InputLine* link_;
  std::uint16_t historyId_;
  std::function<void(const HistoryItem&)> onTaken_;
  std::function<std::optional<HistoryItem>()> recordWith_;
};

}  // namespace tui
