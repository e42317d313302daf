#pragma once
// Events that flow from a terminal into the framework, and the command
// events that views post to each other.

#include <cstdint>

namespace tui {

using Command = std::uint16_t;

enum class Key : std::uint8_t {
  None,
  Char,  // a printable character: KeyEvent::ch holds its CP437 byte
  Enter,
  Esc,
  Tab,
  ShiftTab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyEvent {
  Key key = Key::None;
  std::uint8_t ch = 0;  // CP437 byte when key == Key::Char
  bool alt = false;     // Alt held (Alt-X arrives as Char 'x' with alt)
};

enum class MouseAction : std::uint8_t { Press, Release, Move };

// Left button only; coordinates are screen cells, 0-based.
struct MouseEvent {
  int x = 0;
  int y = 0;
  MouseAction action = MouseAction::Press;
  bool doubleClick = false;  // a Press that a driver recognised as the second of a double click
};

enum class EventKind : std::uint8_t {
  Nothing,  // consumed, or no event
  Key,
  Mouse,
  Command,
  Terminate,  // the input has ended (headless) or the process is asked to stop:
              // every modal run ends with the cancel command, then the main loop
};

struct Event {
  EventKind kind = EventKind::Nothing;
  KeyEvent key{};
  MouseEvent mouse{};
  Command command = 0;

  void Clear() { kind = EventKind::Nothing; }

  static Event FromKey(Key k, std::uint8_t ch = 0, bool alt = false) {
    Event e;
    e.kind = EventKind::Key;
    e.key = {k, ch, alt};
    return e;
  }
  static Event FromMouse(int x, int y, MouseAction a) {
    Event e;
    e.kind = EventKind::Mouse;
    e.mouse = {x, y, a};
    return e;
  }
  static Event FromCommand(Command c) {
    Event e;
    e.kind = EventKind::Command;
    e.command = c;
    return e;
  }
};

}  // namespace tui
