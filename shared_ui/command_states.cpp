/*
 * Looks up which commands a moment of the tool disables and which it enables, and hands that pair
 * to the application. CommandStatesAt computes the row without side effects; ApplyCommandStates
 * fetches it and passes the two sets on, so a command that a row omits is not touched at that
 * moment.
 */
#include "shared_ui/command_states.h"

#include "shared_ui/commands.h"

namespace torvik {

CommandChange CommandStatesAt(CommandMoment moment, bool primaryEmpty) {
  const tui::CommandSet editRemove = {cmEdit, cmRemove};
  switch (moment) {
    case CommandMoment::StartupNotInstalled:
      return {{cmAdd, cmEdit, cmRemove, cmReload, cmSave, cmDummy, cmDeinstall}, {}};
    case CommandMoment::EditClosedOk: return {{}, {cmReload, cmSave}};
    case CommandMoment::RemoveConfirmed:
      if (primaryEmpty) return {editRemove, {cmReload, cmSave}};
      // Entries are left, so Edit is not mentioned and only Remove is enabled along with Reload
      // and Save.
      return {{}, {cmRemove, cmReload, cmSave}};
    case CommandMoment::Saved: return {{cmSave}, {cmDeinstall}};
    case CommandMoment::Reloaded:
      if (primaryEmpty) return {{cmEdit, cmRemove, cmReload, cmSave}, {}};
      return {{cmReload, cmSave}, editRemove};
    case CommandMoment::InstallClosed: {
      CommandChange change{{}, {cmAdd, cmSave, cmDummy, cmInstall, cmDeinstall}};
      if (!primaryEmpty) change.enable.Enable(editRemove);
      return change;
    }
    case CommandMoment::EntryAdded: return {{}, editRemove};
    case CommandMoment::DummyPlaced: return {{}, {cmReload, cmSave}};
  }
  // Only a value outside the enumeration gets here; two empty sets change nothing.
  return {};
}

void ApplyCommandStates(tui::Application& app, CommandMoment moment, bool primaryEmpty) {
  const CommandChange change = CommandStatesAt(moment, primaryEmpty);
  app.DisableCommands(change.disable);
  app.EnableCommands(change.enable);
}

}  // namespace torvik
