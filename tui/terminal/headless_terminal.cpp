/*
 * Plays a scripted session in place of a real terminal. Input calls append to one queue of events
 * and Then appends to a second queue of steps; NextEvent drains the events first and runs a step
 * only when none is left, so a step sees the result of all input before it. Present keeps the last
 * screen, which TextAt, RowText and Find read back as cells of CP437 and give to the test as UTF-8
 * or positions.
 */
#include "tui/terminal/headless_terminal.h"

#include "tui/cp437.h"
#include "tui/utf8.h"

namespace tui {

void HeadlessTerminal::Present(const ScreenBuffer& screen, CursorState cursor) {
  screen_ = screen;
  cursor_ = cursor;
  ++presents_;
}

std::optional<Event> HeadlessTerminal::NextEvent(int /*timeoutMs*/) {
  if (stopRequested_) {
    Event stop;
    stop.kind = EventKind::Terminate;
    return stop;
  }
  // The step leaves the queue before it runs, so it may push input, add steps or even wait for
  // input itself without being started twice. If it requests a stop and also pushes an event, that
  // event is still returned by this call and Terminate comes with the next.
  if (events_.empty() && !steps_.empty()) {
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    // A step that typed nothing (it looked, or posted to the application)
    // lets the framework go round its loop once more, as a timeout would.
    if (events_.empty()) return std::nullopt;
  }
  if (events_.empty()) {
    Event end;
    end.kind = EventKind::Terminate;
    return end;
  }
  Event e = events_.front();
  events_.pop_front();
  return e;
}

HeadlessTerminal& HeadlessTerminal::PushEvent(Event event) {
  events_.push_back(event);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::PushKey(Key key) { return PushEvent(Event::FromKey(key)); }

HeadlessTerminal& HeadlessTerminal::PushChar(char c) {
  return PushCp437(static_cast<std::uint8_t>(c));
}

HeadlessTerminal& HeadlessTerminal::PushCp437(std::uint8_t b) {
  return PushEvent(Event::FromKey(Key::Char, b));
}

HeadlessTerminal& HeadlessTerminal::PushText(std::string_view utf8) {
  // Decoding one character at a time keeps the valid ones of a mixed text.
  std::size_t i = 0;
  while (i < utf8.size()) {
    // substr clamps a sequence cut short by the end of the text, and i then passes the end, which
    // finishes the loop.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = Utf8SequenceLength(lead);
    if (auto b = Utf8ToCp437(utf8.substr(i, n)); b && b->size() == 1)
      PushCp437(static_cast<std::uint8_t>((*b)[0]));
    i += n;
  }
  return *this;
}

// The letter goes in as given. DecodeTypedChar makes Alt capitals small, this does not, so a
// script passes 'x' to act as a user's Alt-X.
HeadlessTerminal& HeadlessTerminal::PushAlt(char c) {
  return PushEvent(Event::FromKey(Key::Char, static_cast<std::uint8_t>(c), true));
}

HeadlessTerminal& HeadlessTerminal::PushMouse(int x, int y, MouseAction action, bool doubleClick) {
  Event e = Event::FromMouse(x, y, action);
  e.mouse.doubleClick = doubleClick;
  return PushEvent(e);
}

HeadlessTerminal& HeadlessTerminal::PushClick(int x, int y) {
  PushMouse(x, y, MouseAction::Press);
  return PushMouse(x, y, MouseAction::Release);
}

// Four events: a whole plain click, then a press carrying the double click mark, then a plain
// release. The mark is set directly, so no timing is involved.
HeadlessTerminal& HeadlessTerminal::PushDoubleClick(int x, int y) {
  PushClick(x, y);
  PushMouse(x, y, MouseAction::Press, true);
  return PushMouse(x, y, MouseAction::Release);
}

HeadlessTerminal& HeadlessTerminal::Then(std::function<void()> step) {
  steps_.push_back(std::move(step));
  return *this;
}

std::string HeadlessTerminal::TextAt(int x, int y, int length) const {
  std::string cp437;
  // Stops at the first cell outside the screen, so a range that runs over the right edge gives a
  // shorter text.
  for (int i = 0; i < length && ScreenBuffer::Contains(x + i, y); ++i)
    cp437.push_back(static_cast<char>(screen_.At(x + i, y).ch));
  return Cp437ToUtf8(cp437);
}

std::string HeadlessTerminal::RowText(int y) const { return TextAt(0, y, kScreenWidth); }

// The search runs on CP437 bytes because there one byte is one cell, so the index found is the
// column. In UTF-8 a line-drawing character takes three bytes, and the O of "│ OK" would be found
// at 4 instead of 2. Rows are searched singly, so a match cannot span two.
std::optional<ScreenPos> HeadlessTerminal::Find(std::string_view utf8) const {
  const std::optional<std::string> wanted = Utf8ToCp437(utf8);
  if (!wanted || wanted->empty()) return std::nullopt;
  for (int y = 0; y < kScreenHeight; ++y) {
    std::string row;
    for (int x = 0; x < kScreenWidth; ++x) row.push_back(static_cast<char>(screen_.At(x, y).ch));
    if (auto x = row.find(*wanted); x != std::string::npos)
      return ScreenPos{static_cast<int>(x), y};
  }
  return std::nullopt;
}

}  // namespace tui
