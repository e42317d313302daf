/*
 * Builds two kinds of modal dialog, runs them through ExecView and returns the command that ended
 * them. MessageBox wraps the text to choose the box's size and centres a row of buttons under it;
 * InputBox has a fixed size and writes the edited text back unless cancelled. Both return cmCancel
 * when there is no current application, and that check must come before Centered, which uses the
 * application directly.
 */
#include "tui/message_box.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "tui/application.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/dialog.h"
#include "tui/hot_text.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/static_text.h"

namespace tui {

namespace {

// The box widens for long texts, so that they stay within the desktop.
constexpr int kBoxWidths[] = {40, 60, 76};
constexpr int kMaxTextRows = 6;
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

const char* TitleOf(unsigned options) {
  // Only the low two bits pick the title.
  switch (options & 0x0003) {
    case mfError: return "Error";
    case mfInformation: return "Information";
    case mfConfirmation: return "Confirm";
    default: return "Warning";
  }
}

Rect Centered(int width, int height) {
  Application* app = Application::Current();
  const Rect desk = app->Desktop().Bounds();
  // Relative to the desktop; a box larger than the desktop starts at 0.
  const int left = std::max(0, (desk.Width() - width) / 2);
  const int top = std::max(0, (desk.Height() - height) / 2);
  return Rect{left, top, left + width, top + height};
}

}  // namespace

Command MessageBox(std::string_view text, unsigned options) {
  Application* app = Application::Current();
  if (app == nullptr) return cmCancel;

  struct ButtonChoice {
    unsigned flag;
    const char* title;
    Command command;
  };
  // The table order is the order of the buttons from left to right, and the first one chosen
  // becomes the default.
  static constexpr ButtonChoice kButtons[] = {
      {mfYesButton, "~Y~es", cmYes},
      {mfNoButton, "~N~o", cmNo},
      {mfOKButton, "O~K~", cmOK},
      {mfCancelButton, "Cancel", cmCancel},
  };
  std::vector<const ButtonChoice*> chosen;
  for (const ButtonChoice& b : kButtons)
    if ((options & b.flag) != 0) chosen.push_back(&b);

  int boxWidth = 0;
  std::vector<std::string> lines;
  // Stops at the first width that needs no more than six lines. If none does, boxWidth and lines
  // keep the values for 76.
  for (int width : kBoxWidths) {
    boxWidth = width;
    lines = WrapText(std::string(text), boxWidth - 6);
    if (static_cast<int>(lines.size()) <= kMaxTextRows) break;
  }
  const int textWidth = boxWidth - 6;
  const int maxRows = app->Desktop().Bounds().Height() - 6;
  // Even an empty text gets one row, and a text too long for the desktop gets only the rows that
  // fit: 17 on a desktop 23 high.
  const int textRows = std::clamp(static_cast<int>(lines.size()), 1, maxRows);
  const int height = textRows + 6;
  Dialog box(Centered(boxWidth, height), TitleOf(options));
  box.Insert(std::make_unique<StaticText>(Rect{3, 2, 3 + textWidth, 2 + textRows},
                                          std::string(text), TextAlign::Center));

  const int count = static_cast<int>(chosen.size());
  const int rowWidth = count * kButtonWidth + std::max(0, count - 1) * kButtonGap;
  // Two buttons take 2 * 10 + 2 = 22 columns, so in a box 40 wide they start at 9 and 21 and leave
  // 9 free on the right.
  int x = (boxWidth - rowWidth) / 2;
  const int y = height - 3;
  Button* first = nullptr;
  for (const ButtonChoice* b : chosen) {
    Button* button =
        box.Insert(std::make_unique<Button>(Rect{x, y, x + kButtonWidth, y + 2}, b->title,
                                            b->command, first == nullptr ? bfDefault : bfNormal));
    if (first == nullptr) first = button;
    x += kButtonWidth + kButtonGap;
  }
  // Insert makes each selectable view current in turn, so the focus has to be moved back to the
  // first button.
  if (first != nullptr) first->Focus();
  return app->ExecView(box);
}

Command InputBox(std::string_view title, std::string_view label, std::string& text, int limit) {
  Application* app = Application::Current();
  if (app == nullptr) return cmCancel;
  const int width = 60;
  // The label may take at most half the row; the input line gets the rest.
  const int labelWidth = std::min(ShownLength(label) + 2, width / 2);
  Dialog box(Centered(width, 8), std::string(title));
  InputLine* input =
      box.Insert(std::make_unique<InputLine>(Rect{3 + labelWidth, 2, width - 3, 3}, limit));
  box.Insert(std::make_unique<Label>(Rect{2, 2, 2 + labelWidth, 3}, std::string(label), input));
  box.Insert(std::make_unique<Button>(Rect{width - 26, 5, width - 16, 7}, "O~K~", cmOK, bfDefault));
  box.Insert(std::make_unique<Button>(Rect{width - 14, 5, width - 4, 7}, "Cancel", cmCancel));
  // SetText cuts the text to `limit`, so a longer text comes back shortened unless the box is
  // cancelled.
  input->SetText(text);
  // Comes after the buttons are inserted, since inserting a selectable view takes the focus.
  input->Focus();
  const Command result = app->ExecView(box);
  if (result != cmCancel) text = input->Text();
  return result;
}

}  // namespace tui
