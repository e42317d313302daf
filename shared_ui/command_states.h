#pragma once
// The main window's command states: for every moment of the tool that changes
// them, the commands it disables and the commands it enables. Every command
// handler applies its row from here, so the whole table stands in one place.

#include "tui/application.h"
#include "tui/command_set.h"

namespace torvik {

enum class CommandMoment {
  StartupNotInstalled,  // the track carries no boot manager
  EditClosedOk,         // the edit dialog stored an entry
  RemoveConfirmed,      // an entry was taken out of the buffers
  Saved,                // both buffers reached the disk
  Reloaded,             // both buffers were read again
  InstallClosed,        // the install dialog closed, however it closed
  EntryAdded,           // Add kept a new entry: the list is no longer empty
  DummyPlaced,          // Dummy wrote its slot of the partition table
};

struct CommandChange {
  tui::CommandSet disable;
  tui::CommandSet enable;
};

// The row of `moment`. `primaryEmpty` tells whether the "Primary
// partitiontable" list holds no items afterwards; Edit and Remove follow it
// wherever the row depends on it.
CommandChange CommandStatesAt(CommandMoment moment, bool primaryEmpty);

// Disables the row's commands, then enables its others (the two sets of one
// row never share a command).
void ApplyCommandStates(tui::Application& app, CommandMoment moment, bool primaryEmpty);

}  // namespace torvik
