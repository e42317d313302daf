#pragma once
// Gives the terminal back however the process ends: normal exit, a stop
// request (SIGINT, SIGTERM, SIGHUP), Ctrl-Z, or a crash. Process-wide,
// because signal handlers are; one terminal at a time.

namespace tui::ncurses_detail {

// Notes the line modes of the terminal before ncurses changes them.
void SaveShellModes(int ttyFd);

// After newterm(): prepares the bytes that restore the terminal (terminfo
// is only readable now) and installs the handlers. False, with nothing
// installed, when the wake pipe cannot be made.
bool ArmRestore(bool mouse);

// Puts the handlers back as they were; the caller has restored the terminal.
void DisarmRestore();

bool RestoreArmed();

// True once after the process came back from Ctrl-Z: the screen must be
// drawn anew.
bool TakeResumed();

// xterm mouse reports (button press and release, SGR encoding), written
// past ncurses, which knows nothing of them.
void SwitchMouseReports(bool on);

// The stop request received, or 0. A stop request is not acted on here: it
// wakes the input wait, whose owner ends the program in good order. A
// second one while the first is pending restores the terminal and exits
// with 128 + the signal.
int StopSignal();

// The terminal has hung up without a signal: the same as SIGHUP.
void NoteHangUp();

// Becomes readable when a signal wants the input wait to end.
int WakeDescriptor();
void DrainWake();

}  // namespace tui::ncurses_detail
