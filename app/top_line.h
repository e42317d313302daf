#pragma once
// The one-item bar in the top row: the product name with its credit; F10 or
// a click on it asks for the About box.

#include <memory>

#include "tui/status_line.h"

namespace torvik {

inline constexpr const char* kTopLineText = "~Torvik~ - boot manager tool by the Torvik developers";

std::unique_ptr<tui::StatusLine> MakeTopLine(tui::Rect bounds);

}  // namespace torvik
