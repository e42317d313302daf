#pragma once
// Command numbers. The numbers below 100 are the framework's own; the tool's
// commands start at 100 and are declared beside the tool.

#include "tui/event.h"

namespace tui {

// Never posted: the question a dialog's Valid() is asked before a modal run.
inline constexpr Command cmValid = 0;
inline constexpr Command cmQuit = 1;

// Window commands, disabled in the default command set.
inline constexpr Command cmClose = 4;
inline constexpr Command cmZoom = 5;
inline constexpr Command cmResize = 6;
inline constexpr Command cmNext = 7;
inline constexpr Command cmPrev = 8;

// Commands that end a modal dialog with themselves as its result.
inline constexpr Command cmOK = 10;
inline constexpr Command cmCancel = 11;
inline constexpr Command cmYes = 12;
inline constexpr Command cmNo = 13;

inline constexpr Command kFirstToolCommand = 100;

}  // namespace tui
