#pragma once
// The application: the screen (top row, desktop, status line), the event
// loop, modal runs of dialogs and the set of enabled commands. There is one
// at a time; views reach it through Application::Current().

#include <deque>
#include <functional>
#include <memory>

#include "tui/command_set.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/status_line.h"
#include "tui/terminal.h"

namespace tui {

struct ApplicationHooks {
  // Builds the view of the top row; none gives an empty row.
  std::function<std::unique_ptr<View>(Rect)> menuBar;
  // Builds the bottom row; none gives StandardStatusLine.
  std::function<std::unique_ptr<StatusLine>(Rect)> statusLine;
};

class Application {
 public:
  explicit Application(Terminal& terminal, ApplicationHooks hooks = {});
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Offers the event to the status line, the top row and the desktop, and
  // ends the event loop on cmQuit (consuming it).
  virtual void HandleEvent(Event& event);
  // The event loop: returns after cmQuit or when the terminal's input ends.
  virtual void Run();

  Group& Desktop() { return *desktop_; }
  StatusLine* GetStatusLine() { return statusLine_.get(); }
  View* MenuBar() { return menuBar_.get(); }

  // Runs the dialog modally on the desktop (not taking ownership) and
  // returns the command that ended it. The enabled commands are the same
  // afterwards as before, whatever the dialog did to them. When the input
  // ends the run gives cmCancel, and so does every later one.
  Command ExecView(Dialog& dialog);
  // Whether the dialog agrees to run at all.
  bool ValidView(Dialog& dialog);

  void PutEvent(Event event);

  void EnableCommand(Command c) { commands_.Enable(c); }
  void DisableCommand(Command c) { commands_.Disable(c); }
  void EnableCommands(const CommandSet& s) { commands_.Enable(s); }
  void DisableCommands(const CommandSet& s) { commands_.Disable(s); }
  bool CommandEnabled(Command c) const { return commands_.Has(c); }
  const CommandSet& EnabledCommands() const { return commands_; }

  void Bell();
  // The process has been asked to stop; see Terminal::StopRequested.
  bool StopRequested() const { return terminal_.StopRequested(); }
  // The input has ended: every modal run gives cmCancel at once, and a
  // loop that asks again must stop asking.
  bool Terminating() const { return terminating_; }
  // Draws the whole screen and hands it to the terminal.
  void Redraw();

  static Application* Current() { return current_; }

 protected:
  // The next event: a posted one first, else the terminal's (the screen is
  // redrawn and shown before waiting).
  Event GetEvent();
  Terminal& GetTerminal() { return terminal_; }

 private:
  // Mouse events go to the top-level view under the pointer, or to the one
  // that got the press until the button is released.
  View* MouseTarget(const Event& event, std::initializer_list<View*> candidates);
  void HandleModalEvent(Event& event, Dialog& dialog);

  static Application* current_;

  Terminal& terminal_;
  ScreenBuffer screen_;
  std::unique_ptr<DesktopView> desktop_;
  std::unique_ptr<StatusLine> statusLine_;
  std::unique_ptr<View> menuBar_;
  std::deque<Event> posted_;
  CommandSet commands_;
  View* mouseHolder_ = nullptr;
  bool quit_ = false;
  bool terminating_ = false;
};

// Helpers for views: without an application every command counts as
// enabled and posting does nothing.
bool IsCommandEnabled(Command c);
void PostCommand(Command c);

}  // namespace tui
