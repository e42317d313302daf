/*
 * Walks the owner_ chain to answer focus and position questions; a view without an owner ends each
 * walk, so it counts as focused and its bounds are taken as screen coordinates.
 */
#include "tui/view.h"

#include "tui/group.h"

namespace tui {

bool View::IsFocused() const {
  for (const View* v = this; v->owner_ != nullptr; v = v->owner_)
    if (v->owner_->Current() != v) return false;
  return true;
}

void View::Focus() {
  for (View* v = this; v->owner_ != nullptr; v = v->owner_) v->owner_->SetCurrent(v);
}

Point View::ScreenOrigin() const {
  Point p{bounds_.left, bounds_.top};
  // A view at column 3 in a window at column 10 gives 13.
  for (const View* o = owner_; o != nullptr; o = o->owner_) {
    p.x += o->bounds_.left;
    p.y += o->bounds_.top;
  }
  return p;
}

Rect View::ScreenBounds() const {
  Point o = ScreenOrigin();
  return Rect{o.x, o.y, o.x + bounds_.Width(), o.y + bounds_.Height()};
}

Point View::ToLocal(int screenX, int screenY) const {
  Point o = ScreenOrigin();
  return Point{screenX - o.x, screenY - o.y};
}

}  // namespace tui
