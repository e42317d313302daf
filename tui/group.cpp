/*
 * Passes drawing and events down to child views held as plain pointers, while a second vector owns
 * those that came through Insert. Keys and commands go to current_, and Tab and hot keys are tried
 * if that child leaves the key uncleared. A mouse press goes by position and makes its target
 * mouseHolder_, which then receives the mouse events up to and including the release. Remove
 * resets both pointers when they name the departing child, so routing no longer reaches it.
 */
#include "tui/group.h"

#include <algorithm>

#include "tui/palette.h"

namespace tui {

Group::~Group() {
  // Views not owned here (a modal dialog) must not keep a dangling owner.
  for (View* child : children_) child->owner_ = nullptr;
}

void Group::InsertView(View& view) {
  view.owner_ = this;
  children_.push_back(&view);
  if (view.Selectable()) SetCurrent(&view);
}

void Group::Remove(View& view) {
  auto it = std::find(children_.begin(), children_.end(), &view);
  if (it == children_.end()) return;
  children_.erase(it);
  if (mouseHolder_ == &view) mouseHolder_ = nullptr;
  if (current_ == &view) {
    // Cleared before the search below, so that SetCurrent finds no old view and does not tell the
    // removed one a second time.
    current_ = nullptr;
    view.CurrentChanged(false);
    for (auto r = children_.rbegin(); r != children_.rend(); ++r)
      if ((*r)->Selectable()) {
        SetCurrent(*r);
        break;
      }
  }
  view.owner_ = nullptr;
  auto owned = std::find_if(owned_.begin(), owned_.end(),
                            [&](const std::unique_ptr<View>& p) { return p.get() == &view; });
  // This destroys an owned view, so it comes last and `view` must not be touched afterwards.
  if (owned != owned_.end()) owned_.erase(owned);
}

void Group::SetCurrent(View* view) {
  if (view == current_) return;
  View* old = current_;
  // Set before either notice goes out, so a view that asks for Current() from CurrentChanged sees
  // the new one.
  current_ = view;
  if (old != nullptr) old->CurrentChanged(false);
  if (view != nullptr) view->CurrentChanged(true);
}

bool Group::FocusNext(bool forward) {
  const int n = static_cast<int>(children_.size());
  if (n == 0) return false;
  int start =
      static_cast<int>(std::find(children_.begin(), children_.end(), current_) - children_.begin());
  // With no current child, the first step should land on an end: for n = 3, forward starts at 2
  // and reaches 0, backward starts at 0 and reaches 2.
  if (start == n) start = forward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    // Adding n repairs the negative remainder: one step back from 0 with n = 3 gives -1, then 2.
    // The last step returns to the start, so a lone selectable child still counts as found.
    int i = ((start + (forward ? step : -step)) % n + n) % n;
    if (children_[static_cast<std::size_t>(i)]->Selectable()) {
      SetCurrent(children_[static_cast<std::size_t>(i)]);
      return true;
    }
  }
  return false;
}

void Group::Draw(DrawContext& context) {
  for (View* child : children_) {
    const Rect& b = child->Bounds();
    if (CastsShadow(*child)) {
      context.Shade(Rect{b.right, b.top + 1, b.right + 2, b.bottom + 1}, palette::kShadow);
      context.Shade(Rect{b.left + 2, b.bottom, b.right, b.bottom + 1}, palette::kShadow);
    }
    DrawContext inner = context.Child(b);
    child->Draw(inner);
  }
}

bool Group::RouteMouse(Event& event) {
  View* target = nullptr;
  if (event.mouse.action != MouseAction::Press && mouseHolder_ != nullptr) {
    target = mouseHolder_;
  } else {
    Point p = ToLocal(event.mouse.x, event.mouse.y);
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
      if ((*it)->Bounds().Contains(p.x, p.y)) {
        target = *it;
        break;
      }
  }
  // The target was picked above, so the holder still gets its own release.
  if (event.mouse.action == MouseAction::Release) mouseHolder_ = nullptr;
  if (target == nullptr) return false;
  if (event.mouse.action == MouseAction::Press) {
    // Set before the child handles the press, so that a Remove called from there can still reset
    // it.
    mouseHolder_ = target;
    if (target->Selectable()) SetCurrent(target);
  }
  target->HandleEvent(event);
  return true;
}

void Group::HandleEvent(Event& event) {
  switch (event.kind) {
    case EventKind::Mouse: RouteMouse(event); return;
    case EventKind::Key:
      if (current_ != nullptr) current_->HandleEvent(event);
      if (event.kind == EventKind::Nothing) return;
      if (event.key.key == Key::Tab || event.key.key == Key::ShiftTab) {
        if (FocusNext(event.key.key == Key::Tab)) event.Clear();
        return;
      }
      HandleHotKey(event);
      return;
    case EventKind::Command:
      if (current_ != nullptr) current_->HandleEvent(event);
      return;
    default: return;
  }
}

void Group::HandleHotKey(Event& event) {
  for (View* child : children_) {
    if (event.kind == EventKind::Nothing) return;
    child->HandleHotKey(event);
  }
}

void Group::ModalEnded(Command result) {
  for (View* child : children_) child->ModalEnded(result);
}

}  // namespace tui
