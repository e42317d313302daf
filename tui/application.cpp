/*
 * Runs the screen and the event loop. GetEvent hands out posted events before it redraws and waits
 * for the terminal; Run passes each one to HandleEvent, while ExecView runs its own loop over the
 * same queue and lets only the dialog and the status line answer. Both loops share the mouse
 * holder, the enabled commands and the terminating flag, which is never reset, so the end of input
 * unwinds nested dialogs and then the main loop.
 */
#include "tui/application.h"

#include <algorithm>

#include "tui/commands.h"
#include "tui/palette.h"

namespace tui {

namespace {
constexpr Rect kMenuBarRow{0, 0, kScreenWidth, 1};
constexpr Rect kDesktopArea{0, 1, kScreenWidth, kScreenHeight - 1};
constexpr Rect kStatusRow{0, kScreenHeight - 1, kScreenWidth, kScreenHeight};

// The row drawn when there is no menu bar.
class EmptyBar : public View {
 public:
  using View::View;
  void Draw(DrawContext& context) override {
    context.Fill(Rect{0, 0, Bounds().Width(), Bounds().Height()}, ' ', palette::kBar);
  }
};
}  // namespace

Application* Application::current_ = nullptr;

Application::Application(Terminal& terminal, ApplicationHooks hooks)
    : terminal_(terminal), commands_(CommandSet::All()) {
  // Set before the hooks run, so that views built by them can already reach the application
  // through Current().
  current_ = this;
  commands_.Disable(CommandSet{cmClose, cmZoom, cmResize, cmNext, cmPrev});
  desktop_ = std::make_unique<DesktopView>(kDesktopArea);
  // A hook may decline (give nullptr): the bottom row then stays blank.
  statusLine_ = hooks.statusLine ? hooks.statusLine(kStatusRow) : StandardStatusLine(kStatusRow);
  if (hooks.menuBar) menuBar_ = hooks.menuBar(kMenuBarRow);
  if (!menuBar_) menuBar_ = std::make_unique<EmptyBar>(kMenuBarRow);
}

Application::~Application() {
  if (current_ == this) current_ = nullptr;
}

// Events queue in order and wait for a later GetEvent, so the handler that posts one finishes
// before it is handled.
void Application::PutEvent(Event event) { posted_.push_back(event); }

void Application::Bell() { terminal_.Bell(); }

void Application::Redraw() {
  CursorState cursor;
  DrawContext screen(screen_, cursor);
  for (View* v : {menuBar_.get(), static_cast<View*>(desktop_.get()),
                  static_cast<View*>(statusLine_.get())}) {
    if (v == nullptr) continue;
    DrawContext area = screen.Child(v->Bounds());
    v->Draw(area);
  }
  terminal_.Present(screen_, cursor);
}

Event Application::GetEvent() {
  for (;;) {
    // The queue is emptied first, so several posted events in a row are handled with one redraw
    // after the last.
    if (!posted_.empty()) {
      Event e = posted_.front();
      posted_.pop_front();
      return e;
    }
    Redraw();
    if (std::optional<Event> e = terminal_.NextEvent(-1)) return *e;
  }
}

View* Application::MouseTarget(const Event& event, std::initializer_list<View*> candidates) {
  View* target = nullptr;
  if (event.mouse.action != MouseAction::Press && mouseHolder_ != nullptr) {
    target = mouseHolder_;
  } else {
    // There is no break, so where candidates overlap the last one listed wins; in a modal run that
    // is the status line over the dialog.
    for (View* v : candidates)
      if (v != nullptr && v->ScreenBounds().Contains(event.mouse.x, event.mouse.y)) target = v;
  }
  // A press outside all candidates stores null, and later moves then go by position again. The
  // release clears the holder only after the target is chosen, so the view that got the press also
  // gets its release.
  if (event.mouse.action == MouseAction::Press) mouseHolder_ = target;
  if (event.mouse.action == MouseAction::Release) mouseHolder_ = nullptr;
  return target;
}

void Application::HandleEvent(Event& event) {
  switch (event.kind) {
    case EventKind::Mouse:
      if (View* target = MouseTarget(event, {desktop_.get(), menuBar_.get(), statusLine_.get()}))
        target->HandleEvent(event);
      break;
    case EventKind::Key:
      for (View* v : {static_cast<View*>(statusLine_.get()), menuBar_.get(),
                      static_cast<View*>(desktop_.get())}) {
        // Checked before each view, because an earlier one may have consumed the key.
        if (event.kind == EventKind::Nothing) break;
        if (v != nullptr) v->HandleEvent(event);
      }
      break;
    case EventKind::Command: desktop_->HandleEvent(event); break;
    default: break;
  }
  // Tested after the views have had the event: one that clears cmQuit keeps the application
  // running, and a key that a view turned into cmQuit still counts.
  if (event.kind == EventKind::Command && event.command == cmQuit) {
    quit_ = true;
    event.Clear();
  }
}

void Application::Run() {
  // Lets Run be called again after a quit. After the end of input it returns at once, since
  // terminating_ stays set.
  quit_ = false;
  while (!quit_ && !terminating_) {
    Event event = GetEvent();
    if (event.kind == EventKind::Terminate) {
      terminating_ = true;
      break;
    }
    HandleEvent(event);
  }
}

bool Application::ValidView(Dialog& dialog) { return dialog.Valid(cmValid); }

// While a dialog runs modally only it and the status line see events:
// windows behind it and the top row get nothing.
void Application::HandleModalEvent(Event& event, Dialog& dialog) {
  switch (event.kind) {
    case EventKind::Mouse:
      if (View* target = MouseTarget(event, {&dialog, statusLine_.get()}))
        target->HandleEvent(event);
      break;
    case EventKind::Key:
      if (statusLine_) statusLine_->HandleEvent(event);
      if (event.kind != EventKind::Nothing) dialog.HandleEvent(event);
      break;
    // Commands go to the dialog alone, cmQuit included, so quit_ is not set from here.
    case EventKind::Command: dialog.HandleEvent(event); break;
    default: break;
  }
}

Command Application::ExecView(Dialog& dialog) {
  if (terminating_) return cmCancel;
  const CommandSet saved = commands_;
  View* const previousCurrent = desktop_->Current();
  // A view behind the dialog may still hold the mouse; without this it would go on getting moves
  // during the modal run.
  mouseHolder_ = nullptr;

  desktop_->InsertView(dialog);
  desktop_->SetCurrent(&dialog);
  dialog.BeginModal();
  while (dialog.ModalRunning()) {
    Event event = GetEvent();
    if (event.kind == EventKind::Terminate)
      terminating_ = true;
    else
      HandleModalEvent(event, dialog);
    // A nested run that met the end of input ends this one too.
    if (terminating_) dialog.EndModal(cmCancel);
  }
  // The result is read before the modal state is finished. ModalEnded runs while the dialog is
  // still on the desktop and before the commands are restored, so changes it makes to them are
  // undone as well.
  const Command result = dialog.EndCommand();
  dialog.FinishModal();
  dialog.ModalEnded(result);

  desktop_->Remove(dialog);
  const auto& windows = desktop_->Children();
  // The previous window may have been removed during the run, so its pointer is only compared with
  // the children, not followed, until it is found.
  if (std::find(windows.begin(), windows.end(), previousCurrent) != windows.end())
    desktop_->SetCurrent(previousCurrent);
  // A press that opened the dialog has been answered; its release is not
  // owed to anybody.
  mouseHolder_ = nullptr;
  commands_ = saved;
  return result;
}

bool IsCommandEnabled(Command c) {
  Application* app = Application::Current();
  return app == nullptr || app->CommandEnabled(c);
}

void PostCommand(Command c) {
  if (Application* app = Application::Current()) app->PutEvent(Event::FromCommand(c));
}

}  // namespace tui
