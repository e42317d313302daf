/*
 * Draws a framed window and turns mouse presses on its frame into commands or drags. HandleEvent
 * offers mouse events to HandleFrameMouse first and passes on to Group only what the frame did not
 * take. A press on an icon posts a command instead of acting at once, and a later cmZoom event
 * leads to Zoom. Moving and growing span several events: the press sets drag_, later mouse events
 * change the bounds, and the release resets it.
 */
#include "tui/window.h"

#include <algorithm>

#include "tui/application.h"
#include "tui/commands.h"
#include "tui/palette.h"

namespace tui {

namespace {
// Double line for the active window, single line for the others.
struct FrameChars {
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
constexpr FrameChars kActiveFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr FrameChars kPassiveFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
// A window cannot be made smaller than its frame, icons and a little room.
constexpr int kMinWidth = 16;
constexpr int kMinHeight = 4;
}  // namespace

Window::Window(Rect bounds, std::string title) : Group(bounds), title_(std::move(title)) {
  SetSelectable(true);
}

// A window without an owner has no rivals, so it counts as active.
bool Window::IsActive() const { return Owner() == nullptr || Owner()->Current() == this; }

Window::FrameColors Window::Colors() const {
  return {palette::kWindowBack, palette::kWindowFrame, palette::kWindowFramePassive};
}

void Window::Draw(DrawContext& context) {
  const int w = Bounds().Width();
  const int h = Bounds().Height();
  const FrameColors colors = Colors();
  const bool active = IsActive();
  const FrameChars& f = active ? kActiveFrame : kPassiveFrame;
  const std::uint8_t frameAttr = active ? colors.frame : colors.passiveFrame;

  context.Fill(Rect{0, 0, w, h}, ' ', colors.back);
  for (int x = 1; x < w - 1; ++x) {
    context.Put(x, 0, f.top, frameAttr);
    context.Put(x, h - 1, f.top, frameAttr);
  }
  for (int y = 1; y < h - 1; ++y) {
    context.Put(0, y, f.side, frameAttr);
    context.Put(w - 1, y, f.side, frameAttr);
  }
  context.Put(0, 0, f.topLeft, frameAttr);
  context.Put(w - 1, 0, f.topRight, frameAttr);
  context.Put(0, h - 1, f.bottomLeft, frameAttr);
  context.Put(w - 1, h - 1, f.bottomRight, frameAttr);

  if (!title_.empty()) {
    // The title may not run over the corners or the icons.
    const int room = std::max(0, w - 12);
    // At width 40 the title keeps up to 28 characters, 30 with its spaces, and fills columns 5 to
    // 34, just between the icons at 2 to 4 and 35 to 37.
    std::string shown = " " + title_.substr(0, static_cast<std::size_t>(room)) + " ";
    const int x = (w - static_cast<int>(shown.size())) / 2;
    context.Write(x, 0, shown, frameAttr);
  }
  if (active && (flags & wfClose) != 0) {
    context.Put(2, 0, '[', frameAttr);
    context.Put(3, 0, 0xFE, palette::kDialogIcon);
    context.Put(4, 0, ']', frameAttr);
  }
  if (active && (flags & wfZoom) != 0) {
    context.Put(w - 5, 0, '[', frameAttr);
    context.Put(w - 4, 0, 0x18, palette::kDialogIcon);
    context.Put(w - 3, 0, ']', frameAttr);
  }
  // Subviews come last because the fill above would erase them.
  Group::Draw(context);
}

bool Window::OnCloseIcon(Point p) const {
  return (flags & wfClose) != 0 && p.y == 0 && p.x >= 2 && p.x <= 4;
}

bool Window::OnZoomIcon(Point p) const {
  const int w = Bounds().Width();
  return (flags & wfZoom) != 0 && p.y == 0 && p.x >= w - 5 && p.x <= w - 3;
}

void Window::CloseClicked() {
  if (Application* app = Application::Current(); app && app->CommandEnabled(cmClose))
    app->PutEvent(Event::FromCommand(cmClose));
}

void Window::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse && HandleFrameMouse(event)) {
    event.Clear();
    return;
  }
  // The group handles the command first, so a subview that clears cmZoom keeps the window from
  // zooming.
  Group::HandleEvent(event);
  if (event.kind == EventKind::Command && event.command == cmZoom && (flags & wfZoom) != 0) {
    event.Clear();
    Zoom();
  }
}

void Window::Zoom() {
  if (Owner() == nullptr) return;
  const Rect whole{0, 0, Owner()->Bounds().Width(), Owner()->Bounds().Height()};
  // The bounds are saved only when they differ from the full area, so a second zoom cannot
  // overwrite them with the zoomed size. A window that filled its owner from the start has nothing
  // saved and stays as it is.
  if (Bounds() != whole) {
    unzoomed_ = Bounds();
    SetBounds(whole);
  } else if (!unzoomed_.Empty()) {
    SetBounds(unzoomed_);
  }
}

bool Window::HandleFrameMouse(const Event& event) {
  const Point p = ToLocal(event.mouse.x, event.mouse.y);
  // A running drag takes every mouse event, wherever the pointer is, so this test must precede the
  // hit tests below.
  if (drag_ != Drag::None) {
    if (Owner() != nullptr) {
      const Point ownerOrigin = Owner()->ScreenOrigin();
      const Rect& area = Owner()->Bounds();
      const int x = event.mouse.x - ownerOrigin.x;
      const int y = event.mouse.y - ownerOrigin.y;
      Rect b = Bounds();
      if (drag_ == Drag::Move) {
        // The window stays wholly inside its owner.
        const int left = std::clamp(x - dragOffset_.x, 0, std::max(0, area.Width() - b.Width()));
        const int top = std::clamp(y - dragOffset_.y, 0, std::max(0, area.Height() - b.Height()));
        b = b.Moved(left - b.left, top - b.top);
      } else {
        // The right edge is exclusive, hence x + 1 to keep the corner under the pointer. The inner
        // max keeps the upper limit from dropping below the lower one, which std::clamp requires.
        b.right = std::clamp(x + 1, b.left + kMinWidth, std::max(b.left + kMinWidth, area.Width()));
        b.bottom =
            std::clamp(y + 1, b.top + kMinHeight, std::max(b.top + kMinHeight, area.Height()));
      }
      SetBounds(b);
    }
    // The release has already updated the bounds above, so its position counts too.
    if (event.mouse.action == MouseAction::Release) drag_ = Drag::None;
    return true;
  }
  if (event.mouse.action != MouseAction::Press) return false;
  const int w = Bounds().Width();
  const int h = Bounds().Height();
  // Both icons lie on the top row, so they are tested before the move drag, which would otherwise
  // take their presses.
  if (OnCloseIcon(p)) {
    CloseClicked();
    return true;
  }
  if (OnZoomIcon(p)) {
    if (Application* app = Application::Current(); app && app->CommandEnabled(cmZoom))
      app->PutEvent(Event::FromCommand(cmZoom));
    // The press is consumed even when the command is disabled, so it does not start a move.
    return true;
  }
  if (p.y == 0 && (flags & wfMove) != 0) {
    drag_ = Drag::Move;
    // Remembers the grabbed cell in window coordinates: grabbed at column 6, with the pointer now
    // at owner column 20, the window's left edge goes to 14.
    dragOffset_ = p;
    return true;
  }
  if (p.x == w - 1 && p.y == h - 1 && (flags & wfGrow) != 0) {
    drag_ = Drag::Grow;
    return true;
  }
  return false;
}

}  // namespace tui
