#pragma once
// Ready-made modal dialogs: a message with buttons, and a one-line prompt.

#include <string>
#include <string_view>

#include "tui/event.h"

namespace tui {

// Kinds (the title) and buttons, combined with |.
enum MessageBoxFlags : unsigned {
  mfWarning = 0x0000,
  mfError = 0x0001,
  mfInformation = 0x0002,
  mfConfirmation = 0x0003,

  mfYesButton = 0x0100,
  mfNoButton = 0x0200,
  mfOKButton = 0x0400,
  mfCancelButton = 0x0800,

  mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
  mfOKCancel = mfOKButton | mfCancelButton,
};

// Shows the text (wrapped and centred) with the chosen buttons, the first
// of them the default, and returns the command of the button that closed
// it; Esc gives cmCancel. Needs a running Application.
Command MessageBox(std::string_view text, unsigned options);

// A prompt with one input line of at most `limit` characters, OK and
// Cancel. `text` is the initial text and, unless cancelled, the result.
Command InputBox(std::string_view title, std::string_view label, std::string& text, int limit);

}  // namespace tui
