#pragma once
// A framed group with a title. The frame shows a close icon and a zoom icon
// only when the window's flags allow closing and zooming; with all flags
// cleared the window is a fixed frame that can be neither moved nor closed.

#include <cstdint>
#include <string>

#include "tui/group.h"

namespace tui {

enum WindowFlags : unsigned {
  wfMove = 1,
  wfGrow = 2,
  wfClose = 4,
  wfZoom = 8,
};

class Window : public Group {
 public:
  Window(Rect bounds, std::string title);

  unsigned flags = wfMove | wfGrow | wfClose | wfZoom;

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // The window on top of its owner, the one that gets the keys.
  bool IsActive() const;

  void Draw(DrawContext& context) override;
  // The frame: close and zoom icons, dragging by the top row (wfMove) and by
  // the bottom-right corner (wfGrow). A window with wfZoom answers cmZoom
  // by filling its owner, and the next cmZoom puts it back.
  void HandleEvent(Event& event) override;
  void Zoom();

 protected:
  struct FrameColors {
    std::uint8_t back;
    std::uint8_t frame;
    std::uint8_t passiveFrame;
  };
  virtual FrameColors Colors() const;
  // The close icon was clicked (only offered when wfClose is set).
  virtual void CloseClicked();

 private:
  bool OnCloseIcon(Point local) const;
  bool OnZoomIcon(Point local) const;
  // True when the frame took the mouse event.
  bool HandleFrameMouse(const Event& event);

  enum class Drag { None, Move, Grow };

  std::string title_;
  Drag drag_ = Drag::None;
  Point dragOffset_{};
  Rect unzoomed_{};
};

}  // namespace tui
