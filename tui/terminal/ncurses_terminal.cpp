#include "tui/terminal/ncurses_terminal.h"

#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>

#include "tui/cp437.h"
#include "tui/terminal/ncurses_input.h"
#include "tui/terminal/ncurses_looks.h"
#include "tui/terminal/ncurses_restore.h"
#include "tui/terminal/terminfo_strings.h"

namespace tui {
namespace {

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The user's locale decides what the terminal can show; numbers keep the C
// formatting the rest of the program expects.
bool TakeUsersLocale() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  return LocaleIsUtf8();
}

// True when the locale's character set holds `wc` as one cell of its own.
bool LocaleHolds(wchar_t wc) {
  if (wcwidth(wc) != 1) return false;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, wc, &state) != static_cast<std::size_t>(-1);
}

// The terminal's line-drawing set stands in for the lines, blocks and
// arrows of code page 437 that the locale cannot hold, plain ASCII for the
// rest. Only valid after newterm(), as ACS_* read acs_map.
chtype LineDrawingOrAscii(std::uint8_t b) {
  switch (b) {
    case 0xB3:
    case 0xBA: return ACS_VLINE;
    case 0xC4:
    case 0xCD: return ACS_HLINE;
    case 0xDA:
    case 0xD5:
    case 0xD6:
    case 0xC9: return ACS_ULCORNER;
    case 0xBF:
    case 0xB7:
    case 0xB8:
    case 0xBB: return ACS_URCORNER;
    case 0xC0:
    case 0xD3:
    case 0xD4:
    case 0xC8: return ACS_LLCORNER;
    case 0xD9:
    case 0xBD:
    case 0xBE:
    case 0xBC: return ACS_LRCORNER;
    case 0xC3:
    case 0xC6:
    case 0xC7:
    case 0xCC: return ACS_LTEE;
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB9: return ACS_RTEE;
    case 0xC2:
    case 0xD1:
    case 0xD2:
    case 0xCB: return ACS_TTEE;
    case 0xC1:
    case 0xCF:
    case 0xD0:
    case 0xCA: return ACS_BTEE;
    case 0xC5:
    case 0xD7:
    case 0xD8:
    case 0xCE: return ACS_PLUS;
    case 0xB0:
    case 0xB1:
    case 0xB2: return ACS_CKBOARD;
    case 0xDB: return ACS_BLOCK;
    case 0x10:
    case 0x1A: return ACS_RARROW;
    case 0x11:
    case 0x1B: return ACS_LARROW;
    case 0x18:
    case 0x1E: return ACS_UARROW;
    case 0x19:
    case 0x1F: return ACS_DARROW;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF9:
    case 0xFA:
    case 0x07: return ACS_BULLET;
    case 0xFE: return ACS_BLOCK;
    default: return static_cast<unsigned char>(Cp437ToAscii(b));
  }
}

enum class ColorMode { Mono, Eight, Sixteen };

}  // namespace

// ---------------------------------------------------------------------------

struct NcursesTerminal::State {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  bool ascii = false;  // plain ASCII only, whatever the terminal claims
  bool metaKey = false;
  bool mouse = false;  // reports switched on
  ColorMode colorMode = ColorMode::Mono;
  bool plainClear = false;  // curses clears in the terminal's own colours
  std::array<wchar_t, 256> glyphs{};
  std::array<chtype, 256> fallback{};
  std::array<Rendition, 256> renditions{};

  int width = 0;
  int height = 0;
  int rows = kScreenHeight;  // of the screen shown: the status line is left out on 24 rows
  bool small = false;
  bool quitWhileSmall = false;  // Alt-X on the notice: the program ends as asked, exit code 0

  ScreenBuffer last{};  // what the framework asked for last
  CursorState lastCursor{};
  bool haveLast = false;
  std::optional<FrameWriter> writer;  // the bytes of each screen; what the terminal shows
  bool drawn = false;                 // the writer has sent something since the terminal opened
  int cursorVisibility = -1;

  std::deque<Event> pending;
  ncurses_detail::DoubleClickDetector doubleClick;
};

namespace {

// The colours the terminal has, and how each PC attribute is shown with
// them: 16 colours as they are; 8 with bold for the bright foregrounds;
// none by video attributes alone.
void SetUpLooks(NcursesTerminal::State& s) {
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      s.colorMode = ColorMode::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      s.colorMode = ColorMode::Eight;
    }
  }
  // Curses clears in light gray on black, the colours of an empty PC screen,
  // where the terminal erases in a colour; elsewhere it would send a blank
  // for every cell of the terminal, so it clears in the terminal's own
  // colours, and the frame writer draws every cell after it.
  s.plainClear = s.colorMode != ColorMode::Mono && tigetflag(const_cast<char*>("bce")) <= 0;
  if (s.colorMode != ColorMode::Mono) {
    assume_default_colors(s.plainClear ? -1 : COLOR_WHITE, s.plainClear ? -1 : COLOR_BLACK);
  }
  for (int a = 0; a < 256; ++a) {
    Rendition& r = s.renditions[static_cast<std::size_t>(a)];
    const int fg = a & 0x0F;
    const int bg = (a >> 4) & 0x07;
    switch (s.colorMode) {
      case ColorMode::Sixteen:
        r.foreground = ncurses_detail::CursesColorOf(fg);
        r.background = ncurses_detail::CursesColorOf(bg);
        break;
      case ColorMode::Eight:
        r.foreground = ncurses_detail::CursesColorOf(fg & 7);
        r.background = ncurses_detail::CursesColorOf(bg);
        r.bold = (fg & 8) != 0;
        break;
      case ColorMode::Mono: {
        const auto style = ncurses_detail::MonoStyleOf(static_cast<std::uint8_t>(a));
        r.reverse = style.reverse;
        r.bold = style.bold;
        r.dim = style.dim;
        r.underline = style.underline;
        break;
      }
    }
  }
}

void SetUpGlyphs(NcursesTerminal::State& s) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const auto wc = static_cast<wchar_t>(Cp437ToUnicode(byte));
    // A glyph the terminal would show in two cells (or none) would shift the
    // rest of the row; such a cell takes a stand-in, as does one the locale
    // has no character for.
    s.glyphs[b] = !s.ascii && LocaleHolds(wc) ? wc : L'\0';
    s.fallback[b] =
        s.ascii ? static_cast<unsigned char>(Cp437ToAscii(byte)) : LineDrawingOrAscii(byte);
  }
}

int ForegroundsOf(ColorMode mode) {
  switch (mode) {
    case ColorMode::Sixteen: return 16;
    case ColorMode::Eight: return 8;
    case ColorMode::Mono: break;
  }
  return 0;
}

// What the writer sends for each CP437 byte: the glyph in the locale's
// encoding, else the stand-in, in the line-drawing set where curses maps it
// there.
std::array<Glyph, 256> GlyphsOf(const NcursesTerminal::State& s) {
  std::array<Glyph, 256> glyphs;
  for (std::size_t b = 0; b < glyphs.size(); ++b) {
    if (s.glyphs[b] != L'\0') {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      const std::size_t n = std::wcrtomb(bytes, s.glyphs[b], &state);
      glyphs[b].bytes.assign(bytes, n);
    } else {
      glyphs[b].bytes.assign(1, static_cast<char>(s.fallback[b] & A_CHARTEXT));
      glyphs[b].lineDrawing = (s.fallback[b] & A_ALTCHARSET) != 0;
    }
  }
  return glyphs;
}

void ShowCursor(NcursesTerminal::State& s, int visibility) {
  if (s.cursorVisibility == visibility) return;
  curs_set(visibility);
  s.cursorVisibility = visibility;
}

// Sends the writer's bytes past curses, whose own output is flushed by
// then: each screen goes out in one write.
void WriteOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal left in non-blocking mode by another program: wait
      // until it takes more, a while at most.
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, 1000) > 0) continue;
      return;
    }
    if (n <= 0) return;  // the terminal has gone: the input side notices
    done += static_cast<std::size_t>(n);
  }
}

void DrawScreen(NcursesTerminal::State& s) {
  const CursorState c = s.lastCursor;
  const bool visible = c.visible && ScreenBuffer::Contains(c.x, c.y) && c.y < s.rows;
  if (!visible) ShowCursor(s, 0);  // hidden before the drawing passes it by
  WriteOut(s.writer->Update(s.last, c));
  s.drawn = true;
  if (visible) ShowCursor(s, 1);
}

void DrawNotice(NcursesTerminal::State& s) {
  const auto lines = ncurses_detail::NoticeLines(
      ncurses_detail::SmallTerminalNotice(s.width, s.height), s.width, s.height);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), s.width);
  }
  ShowCursor(s, 0);
  refresh();
}

// Everything on the terminal is drawn anew: its old contents are unknown
// after a change of size.
void Repaint(NcursesTerminal::State& s) {
  getmaxyx(stdscr, s.height, s.width);
  s.small = s.width < kScreenWidth || s.height < ncurses_detail::kFewestRows;
  s.rows = std::min(s.height, kScreenHeight);
  // Curses clears the terminal in the rendition it believes it left.
  if (s.drawn) WriteOut(s.writer->Settle());
  attrset(A_NORMAL);
  clear();
  refresh();
  s.writer->Cleared(s.width, s.height, s.rows);
  if (s.small) {
    DrawNotice(s);
  } else if (s.haveLast) {
    DrawScreen(s);
  }
}

std::optional<Key> FunctionKeyOf(int code) {
  for (int n = 1; n <= 12; ++n) {
    if (code == KEY_F(n)) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
  }
  switch (code) {
    case KEY_UP: return Key::Up;
    case KEY_DOWN: return Key::Down;
    case KEY_LEFT: return Key::Left;
    case KEY_RIGHT: return Key::Right;
    case KEY_HOME: return Key::Home;
    case KEY_END: return Key::End;
    case KEY_PPAGE: return Key::PageUp;
    case KEY_NPAGE: return Key::PageDown;
    case KEY_IC: return Key::Insert;
    case KEY_DC: return Key::Delete;
    case KEY_BACKSPACE: return Key::Backspace;
    case KEY_ENTER: return Key::Enter;
    case KEY_BTAB: return Key::ShiftTab;
    default: break;
  }
  const char* name = keyname(code);
  return name != nullptr ? ncurses_detail::DecodeModifiedKeyName(name) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------

std::unique_ptr<NcursesTerminal> NcursesTerminal::Open(std::string& error, const Options& options) {
  if (ncurses_detail::RestoreArmed()) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->utf8 = TakeUsersLocale();
  state->ascii = options.ascii;

  ncurses_detail::SaveShellModes(STDOUT_FILENO);

  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "the terminal type is not set (TERM)";
    return nullptr;
  }
  state->screen = newterm(nullptr, stdout, stdin);
  if (state->screen == nullptr) {
    error = std::string("unknown terminal type \"") + type + "\"";
    return nullptr;
  }
  // Without cursor addressing ncurses would run blind: nothing would show.
  const char* placeCursor = tigetstr("cup");
  if (placeCursor == nullptr || placeCursor == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(state->screen);
    error = std::string("the terminal type \"") + type + "\" cannot place the cursor";
    return nullptr;
  }
  set_escdelay(25);  // Esc alone must feel immediate; escape sequences arrive in one burst
  cbreak();          // Ctrl-C stays a signal
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  state->metaKey = tigetflag("km") > 0;
  // Home and End come in several dialects, whatever terminfo says; a
  // terminal multiplexer in between may translate them into another one.
  for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"}) define_key(home, KEY_HOME);
  for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) define_key(end, KEY_END);

  SetUpLooks(*state);
  SetUpGlyphs(*state);
  state->writer.emplace(ncurses_detail::TerminfoStrings(ForegroundsOf(state->colorMode)),
                        GlyphsOf(*state), state->renditions,
                        state->plainClear ? CursesBlank::Plain : CursesBlank::Attribute07);

  // Mouse reports are read here and not by ncurses, which loses presses
  // when several reports come in one burst. SGR mode works at any column.
  // The terminal's own mouse prefix is taken out of the key table, so that
  // reports arrive as the characters that they are.
  const char* mousePrefix = tigetstr("kmous");
  const bool mouse = mousePrefix != nullptr && mousePrefix != reinterpret_cast<const char*>(-1) &&
                     std::strncmp(mousePrefix, "\033[", 2) == 0;
  state->mouse = mouse;
  if (mouse) define_key(mousePrefix, 0);

  if (!ncurses_detail::ArmRestore(mouse)) {
    endwin();
    delscreen(state->screen);
    error = "cannot create a pipe";
    return nullptr;
  }

  Repaint(*state);
  // Written past ncurses, which has flushed its output with the repaint.
  if (mouse) ncurses_detail::SwitchMouseReports(true);
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal(std::move(state)));
}

NcursesTerminal::NcursesTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

NcursesTerminal::~NcursesTerminal() {
  if (state_->mouse) ncurses_detail::SwitchMouseReports(false);
  if (state_->drawn) WriteOut(state_->writer->Plain());
  attrset(A_NORMAL);
  curs_set(1);
  endwin();
  ncurses_detail::DisarmRestore();
  delscreen(state_->screen);
}

void NcursesTerminal::Present(const ScreenBuffer& screen, CursorState cursor) {
  State& s = *state_;
  s.last = screen;
  s.lastCursor = cursor;
  s.haveLast = true;
  if (!s.small) DrawScreen(s);
}

namespace {

// Reads what ncurses holds, waiting at most waitMs; false when nothing is
// there.
bool ReadInput(int& result, wint_t& code, int waitMs = 0) {
  timeout(waitMs);
  result = get_wch(&code);
  return result != ERR;
}

void Consume(NcursesTerminal::State& s, int result, wint_t code);

void PushMouse(NcursesTerminal::State& s, std::optional<MouseEvent> mouse) {
  if (!mouse || !ScreenBuffer::Contains(mouse->x, mouse->y)) return;  // beyond the 80 x 25 screen
  Event e = Event::FromMouse(mouse->x, mouse->y, mouse->action);
  if (mouse->action == MouseAction::Press) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    e.mouse.doubleClick = s.doubleClick.Press(mouse->x, mouse->y, now.count());
  }
  s.pending.push_back(e);
}

// After "ESC [" that ncurses did not know as a key: a mouse report, or a
// key of a dialect that terminfo does not name. Either is read to its end,
// so that its bytes never turn up as typed text. False when nothing follows
// at once: then it was Alt-[ typed by hand.
bool ConsumeControlSequence(NcursesTerminal::State& s) {
  // The rest of a sequence is sent in one go; the wait only covers a
  // report split across two reads.
  constexpr int kRestMs = 25;
  int result = ERR;
  wint_t code = 0;
  if (!ReadInput(result, code, 0)) return false;
  if (result != OK) {
    Consume(s, result, code);
    return true;
  }
  if (code == U'M') {  // old encoding: three bytes, no terminator
    std::uint8_t bytes[3] = {};
    for (auto& b : bytes) {
      if (!ReadInput(result, code, kRestMs) || result != OK || code > 0xFF) return true;
      b = static_cast<std::uint8_t>(code);
    }
    PushMouse(s, ncurses_detail::DecodeX10Mouse(bytes[0], bytes[1], bytes[2]));
    return true;
  }
  ncurses_detail::ControlSequenceBody body;
  using Step = ncurses_detail::ControlSequenceBody::Step;
  for (Step step = body.Add(static_cast<char32_t>(code)); step != Step::Complete;
       step = body.Add(static_cast<char32_t>(code))) {
    if (step == Step::TooLong) return true;
    if (!ReadInput(result, code, kRestMs) || result != OK) return true;
  }
  const auto meaning = ncurses_detail::DecodeControlSequence(body.Text());
  if (meaning.mouse) {
    PushMouse(s, meaning.mouse);
  } else if (meaning.key) {
    s.doubleClick.Reset();
    s.pending.push_back(Event::FromKey(*meaning.key));
  }
  return true;
}

// After "ESC O": a cursor or keypad key in application mode, or Alt-O.
// False when nothing follows at once.
bool ConsumeSs3(NcursesTerminal::State& s) {
  int result = ERR;
  wint_t code = 0;
  if (!ReadInput(result, code, 0)) return false;
  if (result == OK) {
    if (const auto key = ncurses_detail::DecodeSs3Key(static_cast<char32_t>(code))) {
      s.doubleClick.Reset();
      s.pending.push_back(Event::FromKey(*key));
      return true;
    }
  }
  s.pending.push_back(Event::FromKey(Key::Char, 'o', true));
  Consume(s, result, code);
  return true;
}

// Turns one input of get_wch into events on the pending queue.
void Consume(NcursesTerminal::State& s, int result, wint_t code) {
  if (result == KEY_CODE_YES && code == KEY_RESIZE) {
    Repaint(s);
    return;
  }
  if (result == KEY_CODE_YES) {
    s.doubleClick.Reset();
    if (const auto key = FunctionKeyOf(static_cast<int>(code)))
      s.pending.push_back(Event::FromKey(*key));
    return;
  }
  bool alt = false;
  auto typed = static_cast<char32_t>(code);
  if (typed == 0x1B) {
    // Esc followed at once by a character is how terminals send Alt; ncurses
    // has already waited ESCDELAY for it, so what follows is in its buffer.
    int nextResult = ERR;
    wint_t next = 0;
    if (ReadInput(nextResult, next)) {
      if (nextResult == OK && next == U'[' && ConsumeControlSequence(s)) return;
      if (nextResult == OK && next == U'O' && ConsumeSs3(s)) return;
      if (nextResult == OK && next != 0x1B) {
        alt = true;
        typed = static_cast<char32_t>(next);
      } else {
        s.pending.push_back(Event::FromKey(Key::Esc));
        Consume(s, nextResult, next);
        return;
      }
    }
  } else if (!s.utf8 && s.metaKey) {
    // A terminal that sets the eighth bit for Alt-letter.
    const auto letter =
        ncurses_detail::EighthBitAltLetter(typed, LocaleHolds(static_cast<wchar_t>(typed)));
    if (letter) {
      alt = true;
      typed = *letter;
    }
  }
  const auto decoded = ncurses_detail::DecodeTypedChar(typed, alt);
  if (decoded.kind == ncurses_detail::TypedKind::Event) {
    s.doubleClick.Reset();
    s.pending.push_back(decoded.event);
  } else if (decoded.kind == ncurses_detail::TypedKind::Refused && !s.small) {
    beep();
  }
}

bool IsQuitKey(const Event& e) {
  return e.kind == EventKind::Key && e.key.key == Key::Char && e.key.alt && e.key.ch == 'x';
}

// After ncurses found nothing to read: whether the terminal's input is
// over. A closed pty gives POLLHUP together with POLLIN, and a read there
// returns 0 for good; a terminal that says it is readable but holds no byte
// has met its end of input all the same.
bool InputHasEnded(short revents) {
  if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  if ((revents & POLLIN) == 0) return false;
  int waiting = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0;
}

}  // namespace

std::optional<Event> NcursesTerminal::NextEvent(int timeoutMs) {
  State& s = *state_;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  while (true) {
    // While the notice shows, only its way out is heard.
    if (s.small) {
      s.quitWhileSmall = s.quitWhileSmall || std::ranges::any_of(s.pending, IsQuitKey);
      s.pending.clear();
    }
    if (ncurses_detail::TakeResumed()) {
      s.writer->Forget();
      Repaint(s);
    }
    if (ncurses_detail::StopSignal() != 0 || s.quitWhileSmall) {
      Event e;
      e.kind = EventKind::Terminate;
      return e;
    }
    if (!s.pending.empty()) {
      const Event e = s.pending.front();
      s.pending.pop_front();
      return e;
    }
    int result = ERR;
    wint_t code = 0;
    if (ReadInput(result, code)) {
      Consume(s, result, code);
      continue;
    }
    int waitMs = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      waitMs = static_cast<int>(left);
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ncurses_detail::WakeDescriptor(), POLLIN, 0}};
    const int ready = poll(fds, 2, waitMs);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) ncurses_detail::DrainWake();
    if (ready > 0 && InputHasEnded(fds[0].revents)) {
      // The terminal has gone away: nobody can answer any more.
      ncurses_detail::NoteHangUp();
    }
  }
}

void NcursesTerminal::Bell() { beep(); }

int NcursesTerminal::TerminatingSignal() const { return ncurses_detail::StopSignal(); }

}  // namespace tui
