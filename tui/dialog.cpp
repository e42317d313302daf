/*
 * Adds a modal state to a window: BeginModal resets it, EndModal records the command that ended
 * the run, and FinishModal leaves that command readable. Events go through the window first, and
 * only what it leaves unconsumed can press the default button or end the run. SetData and GetData
 * walk the controls in the same order, so a field's position is all that ties it to its control.
 */
#include "tui/dialog.h"

#include "tui/button.h"
#include "tui/commands.h"
#include "tui/palette.h"

namespace tui {

namespace {
// Controls may sit inside nested groups; data and default buttons are
// searched depth-first in insertion order.
template <class F>
void ForEachControl(const Group& group, F&& f) {
  // A nested group is visited before its own children, and the same f is passed down, so a count
  // it keeps runs on across levels.
  for (View* child : group.Children()) {
    f(*child);
    if (auto* inner = dynamic_cast<Group*>(child)) ForEachControl(*inner, f);
  }
}
}  // namespace

Dialog::Dialog(Rect bounds, std::string title) : Window(bounds, std::move(title)) {
  flags = wfMove | wfClose;
}

Window::FrameColors Dialog::Colors() const {
  return {palette::kDialogBack, palette::kDialogFrame, palette::kDialogFramePassive};
}

bool Dialog::Valid(Command) { return true; }

void Dialog::BeginModal() {
  modal_ = true;
  ended_ = false;
  endCommand_ = 0;
}

void Dialog::EndModal(Command command) {
  if (!modal_) return;
  ended_ = true;
  endCommand_ = command;
}

void Dialog::CloseClicked() {
  if (modal_ && Valid(cmCancel)) EndModal(cmCancel);
}

void Dialog::HandleEvent(Event& event) {
  Window::HandleEvent(event);
  if (event.kind == EventKind::Key) {
    const Key key = event.key.key;
    if (key == Key::Esc && modal_) {
      // Cleared before Valid is asked, so a refused Esc is used up as well.
      event.Clear();
      if (Valid(cmCancel)) EndModal(cmCancel);
    } else if (key == Key::Enter) {
      if (Button* b = DefaultButton(); b != nullptr && b->Enabled()) {
        event.Clear();
        b->Press();
      }
    }
    return;
  }
  if (event.kind == EventKind::Command && modal_) {
    const Command c = event.command;
    if (c == cmOK || c == cmCancel || c == cmYes || c == cmNo) {
      event.Clear();
      if (Valid(c)) EndModal(c);
    }
  }
}

void Dialog::SetData(const DialogData& data) {
  std::size_t i = 0;
  ForEachControl(*this, [&](View& v) {
    if (!v.CarriesData()) return;
    if (i < data.size()) {
      // A field of the wrong kind leaves the control as it is.
      if (data[i].index() == v.GetValue().index()) v.SetValue(data[i]);
    }
    // Counts the control even if its field was of the wrong kind, so that the next control still
    // meets its own field.
    ++i;
  });
}

DialogData Dialog::GetData() const {
  DialogData data;
  ForEachControl(*this, [&](View& v) {
    if (v.CarriesData()) data.push_back(v.GetValue());
  });
  return data;
}

Button* Dialog::DefaultButton() const {
  Button* found = nullptr;
  ForEachControl(*this, [&](View& v) {
    // The walk cannot be cut short, so later controls are skipped to keep the first match.
    if (found != nullptr) return;
    if (auto* b = dynamic_cast<Button*>(&v); b != nullptr && b->IsDefault()) found = b;
  });
  return found;
}

}  // namespace tui
