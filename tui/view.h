#pragma once
// The base of everything on the screen. A view's bounds are relative to its
// owner (a Group); top-level views (desktop, status line, menu bar) have no
// owner and their bounds are screen coordinates. Events carry screen
// coordinates; ScreenOrigin() converts.

#include "tui/dialog_data.h"
#include "tui/draw_context.h"
#include "tui/event.h"
#include "tui/rect.h"

namespace tui {

class Group;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

class View {
 public:
  explicit View(Rect bounds) : bounds_(bounds) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds) { bounds_ = bounds; }
  Group* Owner() const { return owner_; }

  // A selectable view can take the focus (Tab, a click).
  virtual bool Selectable() const { return selectable_; }
  void SetSelectable(bool selectable) { selectable_ = selectable; }

  // Draws the whole view; the context's (0, 0) is the view's top-left cell.
  virtual void Draw(DrawContext&) {}

  // Keys and commands reach the views on the focused chain; mouse events the
  // view under the pointer (and, until the button is released, the view
  // that got the press). A handler that acts calls event.Clear().
  virtual void HandleEvent(Event&) {}

  // A key that the focused chain left alone is offered to every view of the
  // window here: buttons and labels take their hot letters.
  virtual void HandleHotKey(Event&) {}

  // This view became (or stopped being) the current view of its owner.
  virtual void CurrentChanged(bool /*isCurrent*/) {}

  // The modal run of the dialog that holds this view has ended.
  virtual void ModalEnded(Command /*result*/) {}

  // Data-carrying controls (input lines, clusters) take part in a dialog's
  // data record.
  virtual bool CarriesData() const { return false; }
  virtual void SetValue(const DataField&) {}
  virtual DataField GetValue() const { return {}; }

  // Current in its owner, and the owner focused in turn, up to the root.
  bool IsFocused() const;
  // Makes this view current in its owner and each owner current in its own.
  void Focus();

  Point ScreenOrigin() const;
  Rect ScreenBounds() const;
  Point ToLocal(int screenX, int screenY) const;

 private:
  friend class Group;

  Rect bounds_;
  Group* owner_ = nullptr;
  bool selectable_ = false;
};

}  // namespace tui
