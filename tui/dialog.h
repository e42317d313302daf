#pragma once
// A grey window that usually runs modally (Application::ExecView). While
// modal, Esc and the close icon end it with cmCancel, and the commands
// cmOK, cmCancel, cmYes and cmNo end it with themselves once Valid()
// agrees. Enter presses the default button when the focused control is
// not a button itself.

#include "tui/dialog_data.h"
#include "tui/window.h"

namespace tui {

class Button;

class Dialog : public Window {
 public:
  Dialog(Rect bounds, std::string title);

  void HandleEvent(Event& event) override;

  // Whether the dialog may end with `command`; cmValid asks whether it may
  // run at all. A dialog that refuses stays open.
  virtual bool Valid(Command command);

  // Ends the modal run with `command`, without asking Valid().
  void EndModal(Command command);

  // The data-carrying controls, in insertion order. Fields of the wrong
  // kind and fields beyond the controls are ignored.
  virtual void SetData(const DialogData& data);
  virtual DialogData GetData() const;

  // The first default button, or nullptr.
  Button* DefaultButton() const;

  // For Application::ExecView.
  void BeginModal();
  bool IsModal() const { return modal_; }
  bool ModalRunning() const { return modal_ && !ended_; }
  Command EndCommand() const { return endCommand_; }
  void FinishModal() { modal_ = false; }

 protected:
  FrameColors Colors() const override;
  void CloseClicked() override;

 private:
  bool modal_ = false;
  bool ended_ = false;
  Command endCommand_ = 0;
};

}  // namespace tui
