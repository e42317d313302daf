#pragma once
// A view made of views. Children keep their insertion order, which is both
// the drawing order (later ones on top) and the Tab order.

#include <memory>
#include <vector>

#include "tui/view.h"

namespace tui {

class Group : public View {
 public:
  explicit Group(Rect bounds) : View(bounds) {}
  ~Group() override;

  // Inserts and owns the view. A selectable view becomes current, so after
  // building a group the last selectable view inserted has the focus.
  template <class T>
  T* Insert(std::unique_ptr<T> view) {
    T* raw = view.get();
    owned_.push_back(std::move(view));
    InsertView(*raw);
    return raw;
  }
  // Inserts a view that somebody else owns (a modal dialog on the desktop).
  void InsertView(View& view);
  // Takes the view out; an owned view is destroyed.
  void Remove(View& view);

  const std::vector<View*>& Children() const { return children_; }
  View* Current() const { return current_; }
  void SetCurrent(View* view);
  // Moves the focus to the next (or previous) selectable view, wrapping
  // around; false when there is none.
  bool FocusNext(bool forward);

  void Draw(DrawContext& context) override;
  void HandleEvent(Event& event) override;
  void HandleHotKey(Event& event) override;
  void ModalEnded(Command result) override;

 protected:
  // Mouse: the topmost child under the pointer, or the one holding the
  // press. Returns false when no child took the event.
  bool RouteMouse(Event& event);
  // Shadows of children that cast one, drawn before the child itself.
  virtual bool CastsShadow(const View&) const { return false; }

 private:
  std::vector<std::unique_ptr<View>> owned_;
  std::vector<View*> children_;
  View* current_ = nullptr;
  View* mouseHolder_ = nullptr;
};

}  // namespace tui
