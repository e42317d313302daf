#pragma once

#include <functional>

namespace torvik {

// A 1000 Hz tone for 10 ms. On a Linux console that allows it, through the
// console's own tone generator; everywhere else the terminal's bell, given
// by the caller.
void Beep(const std::function<void()>& terminalBell);

}  // namespace torvik
