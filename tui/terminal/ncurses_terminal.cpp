#include "tui/terminal/ncurses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>

#include "tui/cp437.h"

namespace tui {
namespace {

// ---------------------------------------------------------------------------
// Process-wide state that the signal handlers read. Everything here is set
// up before `gActive` becomes 1 and torn down after it went back to 0, so a
// handler never sees it half built.

volatile std::sig_atomic_t gActive = 0;
volatile std::sig_atomic_t gStopSignal = 0;
int gTtyFd = -1;
int gWakeRead = -1;
int gWakeWrite = -1;
termios gShellModes{};
bool gHaveShellModes = false;

// The bytes that give the terminal back: mouse reports off, plain
// attributes, cursor shown, keypad in normal mode, main screen. Built from
// terminfo while the terminal opens, because a signal handler can do no
// more than write(2) them.
char gResetBytes[512];
std::size_t gResetLength = 0;

// A handler must never run twice at once, so the restoring write happens at
// most once per open terminal.
void RestoreFromSignal() {
  if (gActive == 0) return;
  gActive = 0;
  std::size_t done = 0;
  while (done < gResetLength) {
    const ssize_t n = write(gTtyFd, gResetBytes + done, gResetLength - done);
    if (n <= 0) break;  // the terminal may be gone (SIGHUP): nothing more to do
    done += static_cast<std::size_t>(n);
  }
  if (gHaveShellModes) tcsetattr(gTtyFd, TCSANOW, &gShellModes);
}

void WakeInputWait() {
  if (gWakeWrite < 0) return;
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(gWakeWrite, &byte, 1);  // a full pipe is awake anyway
  errno = savedErrno;
}

void OnStopSignal(int sig) {
  if (gStopSignal != 0) {
    // The first request has gone unanswered: the user insists.
    RestoreFromSignal();
    _exit(128 + sig);
  }
  gStopSignal = sig;
  WakeInputWait();
}

void OnCrashSignal(int sig) {
  RestoreFromSignal();
  // SA_RESETHAND has put back the default action; the signal is blocked
  // while this handler runs, so it takes effect (core dump included) as soon
  // as the handler returns.
  raise(sig);
}

bool IsFunction(const struct sigaction& a) {
  return (a.sa_flags & SA_SIGINFO) == 0 && a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN &&
         a.sa_handler != nullptr;
}

struct sigaction gCursesWinch{};

// ncurses learns of a new size from its own SIGWINCH handler; this one
// calls it and then wakes the input wait, so that a resize that comes just
// before poll() is not left waiting for the next key.
void OnWindowChange(int sig) {
  if (IsFunction(gCursesWinch)) {
    gCursesWinch.sa_handler(sig);
  }
  WakeInputWait();
}

// Mouse reports are switched on past ncurses, so ncurses cannot switch them
// off when it hands the terminal to the shell for Ctrl-Z; this handler does,
// around ncurses' own, which stops the process and returns on SIGCONT.
struct sigaction gCursesSuspend{};
volatile std::sig_atomic_t gMouseOn = 0;
constexpr char kMouseOnBytes[] = "\033[?1000h\033[?1006h";  // button reports, SGR encoding
constexpr char kMouseOffBytes[] = "\033[?1006l\033[?1000l";

void WriteFromHandler(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(gTtyFd, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void OnSuspend(int sig) {
  const int savedErrno = errno;
  if (gMouseOn != 0) WriteFromHandler(kMouseOffBytes, sizeof kMouseOffBytes - 1);
  gCursesSuspend.sa_handler(sig);
  if (gMouseOn != 0) WriteFromHandler(kMouseOnBytes, sizeof kMouseOnBytes - 1);
  errno = savedErrno;
}

constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

void RestoreAtExit() { RestoreFromSignal(); }

// Appends a terminfo string without its padding marks ("$<5>"), which only
// ncurses' own output routine understands.
void AppendCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    if (gResetLength < sizeof gResetBytes) gResetBytes[gResetLength++] = *p;
  }
}

void AppendBytes(const char* bytes) {
  for (const char* p = bytes; *p != '\0' && gResetLength < sizeof gResetBytes; ++p) {
    gResetBytes[gResetLength++] = *p;
  }
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Picks a UTF-8 character type so that the glyphs of code page 437 can be
// written; numbers keep the C formatting the rest of the program expects.
bool ChooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  if (LocaleIsUtf8()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8()) return true;
  return std::setlocale(LC_CTYPE, "C.utf8") != nullptr && LocaleIsUtf8();
}

// The line-drawing set of the terminal stands in for code page 437 when no
// UTF-8 locale exists. Only valid after newterm(), as ACS_* read acs_map.
chtype FallbackGlyph(std::uint8_t b) {
  switch (b) {
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xDA: case 0xD5: case 0xD6: case 0xC9: return ACS_ULCORNER;
    case 0xBF: case 0xB7: case 0xB8: case 0xBB: return ACS_URCORNER;
    case 0xC0: case 0xD3: case 0xD4: case 0xC8: return ACS_LLCORNER;
    case 0xD9: case 0xBD: case 0xBE: case 0xBC: return ACS_LRCORNER;
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return ACS_LTEE;
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return ACS_RTEE;
    case 0xC2: case 0xD1: case 0xD2: case 0xCB: return ACS_TTEE;
    case 0xC1: case 0xCF: case 0xD0: case 0xCA: return ACS_BTEE;
    case 0xC5: case 0xD7: case 0xD8: case 0xCE: return ACS_PLUS;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0x10: case 0x1A: return ACS_RARROW;
    case 0x11: case 0x1B: return ACS_LARROW;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF9: case 0xFA: case 0x07: return ACS_BULLET;
    case 0xFE: return ACS_BLOCK;
    case 0x00: case 0xFF: return ' ';
    default: return b >= 0x20 && b < 0x7F ? b : '?';
  }
}

enum class ColorMode { Mono, Eight, Sixteen };

// Colour pairs are numbered so that light gray on black, the colours of an
// empty PC screen, is pair 0, the terminal's default pair.
int PairNumberOf(int fg, int bg, int foregrounds) { return ((fg ^ kLightGray) % foregrounds) * 8 + bg; }

}  // namespace

// ---------------------------------------------------------------------------

struct NcursesTerminal::State {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  bool metaKey = false;
  bool mouse = false;  // reports switched on
  bool suspendWrapped = false;
  ColorMode colorMode = ColorMode::Mono;
  std::array<wchar_t, 256> glyphs{};
  std::array<chtype, 256> fallback{};
  std::array<attr_t, 256> attrs{};
  std::array<short, 256> pairs{};

  int width = 0;
  int height = 0;
  bool small = false;

  ScreenBuffer last{};  // what the framework asked for last
  CursorState lastCursor{};
  bool haveLast = false;
  ScreenBuffer shown{};  // what the terminal shows now
  bool shownValid = false;
  int cursorVisibility = -1;

  std::deque<Event> pending;
  ncurses_detail::DoubleClickDetector doubleClick;
  std::array<struct sigaction, NSIG> previous{};
};

namespace {

void SetUpLooks(NcursesTerminal::State& s) {
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      s.colorMode = ColorMode::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      s.colorMode = ColorMode::Eight;
    }
  }
  if (s.colorMode != ColorMode::Mono) {
    const int foregrounds = s.colorMode == ColorMode::Sixteen ? 16 : 8;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int fg = 0; fg < foregrounds; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const int pair = PairNumberOf(fg, bg, foregrounds);
        if (pair != 0) {
          init_pair(static_cast<short>(pair), static_cast<short>(ncurses_detail::CursesColorOf(fg)),
                    static_cast<short>(ncurses_detail::CursesColorOf(bg)));
        }
      }
    }
  }
  for (int a = 0; a < 256; ++a) {
    const int fg = a & 0x0F;
    const int bg = (a >> 4) & 0x07;
    switch (s.colorMode) {
      case ColorMode::Sixteen:
        s.pairs[a] = static_cast<short>(PairNumberOf(fg, bg, 16));
        s.attrs[a] = A_NORMAL;
        break;
      case ColorMode::Eight:
        s.pairs[a] = static_cast<short>(PairNumberOf(fg & 7, bg, 8));
        s.attrs[a] = (fg & 8) != 0 ? A_BOLD : A_NORMAL;
        break;
      case ColorMode::Mono: {
        const auto style = ncurses_detail::MonoStyleOf(static_cast<std::uint8_t>(a));
        s.pairs[a] = 0;
        s.attrs[a] = (style.reverse ? A_REVERSE : A_NORMAL) | (style.bold ? A_BOLD : A_NORMAL) |
                     (style.dim ? A_DIM : A_NORMAL) | (style.underline ? A_UNDERLINE : A_NORMAL);
        break;
      }
    }
  }
}

void SetUpGlyphs(NcursesTerminal::State& s) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t c = Cp437ToUnicode(byte);
    const auto wc = static_cast<wchar_t>(c);
    // A glyph the terminal would show in two cells (or none) would shift the
    // rest of the row; such a cell takes the line-drawing stand-in.
    s.glyphs[b] = s.utf8 && wcwidth(wc) == 1 ? wc : L'\0';
    s.fallback[b] = FallbackGlyph(byte);
  }
}

void BuildResetBytes(bool mouse) {
  gResetLength = 0;
  if (mouse) AppendBytes(kMouseOffBytes);
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
}

void InstallHandler(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, previous);
}

void InstallSignalHandlers(NcursesTerminal::State& s) {
  for (int sig : kStopSignals) InstallHandler(sig, OnStopSignal, 0, &s.previous[sig]);
  for (int sig : kCrashSignals) InstallHandler(sig, OnCrashSignal, SA_RESETHAND, &s.previous[sig]);
  InstallHandler(SIGWINCH, OnWindowChange, 0, &gCursesWinch);
  // Only where ncurses took Ctrl-Z in hand: an ignored SIGTSTP stays ignored.
  struct sigaction suspend{};
  sigaction(SIGTSTP, nullptr, &suspend);
  s.suspendWrapped = IsFunction(suspend);
  if (s.suspendWrapped) InstallHandler(SIGTSTP, OnSuspend, 0, &gCursesSuspend);
}

void RemoveSignalHandlers(NcursesTerminal::State& s) {
  for (int sig : kStopSignals) sigaction(sig, &s.previous[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &s.previous[sig], nullptr);
  sigaction(SIGWINCH, &gCursesWinch, nullptr);
  if (s.suspendWrapped) sigaction(SIGTSTP, &gCursesSuspend, nullptr);
}

bool MakeWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  return true;
}

void DrainWakePipe() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

void ShowCursor(NcursesTerminal::State& s, int visibility) {
  if (s.cursorVisibility == visibility) return;
  curs_set(visibility);
  s.cursorVisibility = visibility;
}

void DrawCell(NcursesTerminal::State& s, int x, int y, Cell cell) {
  const attr_t attrs = s.attrs[cell.attr];
  const short pair = s.pairs[cell.attr];
  const wchar_t glyph = s.glyphs[cell.ch];
  if (glyph != L'\0') {
    const wchar_t text[2] = {glyph, L'\0'};
    cchar_t wide{};
    setcchar(&wide, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &wide);  // ERR at the bottom-right corner only: the cell is written all the same
  } else {
    mvaddch(y, x, s.fallback[cell.ch] | attrs | COLOR_PAIR(pair));
  }
}

void DrawScreen(NcursesTerminal::State& s) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Cell cell = s.last.At(x, y);
      if (!s.shownValid || s.shown.At(x, y) != cell) DrawCell(s, x, y, cell);
    }
  }
  s.shown = s.last;
  s.shownValid = true;
  const CursorState c = s.lastCursor;
  if (c.visible && ScreenBuffer::Contains(c.x, c.y)) {
    move(c.y, c.x);
    ShowCursor(s, 1);
  } else {
    ShowCursor(s, 0);
  }
  refresh();
}

void DrawNotice(NcursesTerminal::State& s) {
  const auto lines = ncurses_detail::NoticeLines(ncurses_detail::SmallTerminalNotice(s.width, s.height),
                                                 s.width, s.height);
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
  s.small = s.width < kScreenWidth || s.height < kScreenHeight;
  attrset(A_NORMAL);
  clear();
  s.shownValid = false;
  if (s.small) {
    DrawNotice(s);
  } else if (s.haveLast) {
    DrawScreen(s);
  } else {
    refresh();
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
    default: return std::nullopt;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

std::unique_ptr<NcursesTerminal> NcursesTerminal::Open(std::string& error) {
  if (gActive != 0 || gWakeRead >= 0) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->utf8 = ChooseUtf8Locale();

  gTtyFd = STDOUT_FILENO;
  gHaveShellModes = tcgetattr(STDIN_FILENO, &gShellModes) == 0;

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
  if (!MakeWakePipe()) {
    endwin();
    delscreen(state->screen);
    error = "cannot create a pipe";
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

  // Mouse reports are read here and not by ncurses, which loses presses
  // when several reports come in one burst. SGR mode works at any column.
  // The terminal's own mouse prefix is taken out of the key table, so that
  // reports arrive as the characters that they are.
  const char* mousePrefix = tigetstr("kmous");
  const bool mouse = mousePrefix != nullptr && mousePrefix != reinterpret_cast<const char*>(-1) &&
                     std::strncmp(mousePrefix, "\033[", 2) == 0;
  state->mouse = mouse;
  if (mouse) define_key(mousePrefix, 0);

  BuildResetBytes(mouse);
  InstallSignalHandlers(*state);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
  gStopSignal = 0;
  gActive = 1;

  Repaint(*state);
  // Written past ncurses, which has flushed its output with the repaint.
  if (mouse) {
    WriteFromHandler(kMouseOnBytes, sizeof kMouseOnBytes - 1);
    gMouseOn = 1;
  }
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal(std::move(state)));
}

NcursesTerminal::NcursesTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

NcursesTerminal::~NcursesTerminal() {
  if (state_->mouse) {
    gMouseOn = 0;
    WriteFromHandler(kMouseOffBytes, sizeof kMouseOffBytes - 1);
  }
  attrset(A_NORMAL);
  curs_set(1);
  endwin();
  gActive = 0;
  RemoveSignalHandlers(*state_);
  delscreen(state_->screen);
  close(gWakeRead);
  close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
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
  std::string body;  // what follows "ESC [", up to and with the final byte in '@'..'~'
  while (true) {
    body += static_cast<char>(code <= 0x7F ? code : '?');
    if (code >= 0x40 && code <= 0x7E) break;
    if (body.size() > 32) return true;  // no terminal sends such a thing: drop it
    if (!ReadInput(result, code, kRestMs) || result != OK) return true;
  }
  if (body.front() == '<') PushMouse(s, ncurses_detail::DecodeSgrMouse(std::string_view(body).substr(1)));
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
    if (const auto key = FunctionKeyOf(static_cast<int>(code))) s.pending.push_back(Event::FromKey(*key));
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
      if (nextResult == OK && next != 0x1B) {
        alt = true;
        typed = static_cast<char32_t>(next);
      } else {
        s.pending.push_back(Event::FromKey(Key::Esc));
        Consume(s, nextResult, next);
        return;
      }
    }
  } else if (!s.utf8 && s.metaKey && typed >= 0xE1 && typed <= 0xFA) {
    // A terminal that sets the eighth bit for Alt-letter, in a locale of
    // single bytes.
    alt = true;
    typed -= 0x80;
  }
  const auto decoded = ncurses_detail::DecodeTypedChar(typed, alt);
  if (decoded.kind == ncurses_detail::TypedKind::Event) {
    s.doubleClick.Reset();
    s.pending.push_back(decoded.event);
  } else if (decoded.kind == ncurses_detail::TypedKind::Refused && !s.small) {
    beep();
  }
}

}  // namespace

std::optional<Event> NcursesTerminal::NextEvent(int timeoutMs) {
  State& s = *state_;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  while (true) {
    if (gStopSignal != 0) {
      Event e;
      e.kind = EventKind::Terminate;
      return e;
    }
    if (s.small) s.pending.clear();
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
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      waitMs = static_cast<int>(left);
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    const int ready = poll(fds, 2, waitMs);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) DrainWakePipe();
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (fds[0].revents & POLLIN) == 0) {
      // The terminal has gone away: nobody can answer any more.
      gStopSignal = SIGHUP;
    }
  }
}

void NcursesTerminal::Bell() { beep(); }

int NcursesTerminal::TerminatingSignal() const { return gStopSignal; }

// ---------------------------------------------------------------------------

namespace ncurses_detail {

int CursesColorOf(int pc) {
  // PC order is blue, green, red in bits 0-2; curses has red, green, blue.
  static constexpr std::array<int, 8> kBase = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kBase[static_cast<std::size_t>(pc & 7)] + ((pc & 8) != 0 ? 8 : 0);
}

MonoStyle MonoStyleOf(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool lightGround = bg == kLightGray || bg == kCyan || bg == kGreen || bg == kBrown;
  MonoStyle style;
  if (fg == kDarkGray) {
    style.dim = true;  // disabled: set apart from both the panel and its live items
  } else if (lightGround && fg < kDarkGray && fg != kLightGray) {
    style.reverse = true;
    style.bold = bg != kLightGray;
    style.underline = fg == kRed || fg == kMagenta;
  } else {
    style.bold = fg > kDarkGray;
  }
  return style;
}

Typed DecodeTypedChar(char32_t c, bool alt) {
  Typed typed;
  const auto key = [&](Key k, std::uint8_t ch = 0) {
    typed.kind = TypedKind::Event;
    typed.event = Event::FromKey(k, ch, alt);
    return typed;
  };
  switch (c) {
    case U'\r': case U'\n': return key(Key::Enter);
    case U'\t': return key(Key::Tab);
    case 0x08: case 0x7F: return key(Key::Backspace);
    case 0x1B: return key(Key::Esc);
    default: break;
  }
  if (c < 0x20 || (c >= 0x80 && c < 0xA0)) return typed;  // other control characters mean nothing here
  if (alt && c >= U'A' && c <= U'Z') c += U'a' - U'A';     // Alt-X with Caps Lock is still Alt-X
  const auto b = UnicodeToCp437(c);
  if (!b) {
    typed.kind = TypedKind::Refused;
    return typed;
  }
  return key(Key::Char, *b);
}

std::optional<MouseEvent> DecodeSgrMouse(std::string_view report) {
  if (report.empty()) return std::nullopt;
  const char final = report.back();
  if (final != 'M' && final != 'm') return std::nullopt;
  int values[3] = {};
  int count = 0;
  bool digits = false;
  for (char c : report.substr(0, report.size() - 1)) {
    if (c >= '0' && c <= '9') {
      if (count >= 3 || values[count] > 100000) return std::nullopt;
      values[count] = values[count] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && digits && count < 2) {
      ++count;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (count != 2 || !digits || values[1] < 1 || values[2] < 1) return std::nullopt;
  const int button = values[0];
  constexpr int kModifiers = 4 | 8 | 16;  // Shift, Alt, Ctrl
  if ((button & ~kModifiers) != 0) return std::nullopt;  // another button, a drag or the wheel
  return MouseEvent{values[1] - 1, values[2] - 1, final == 'M' ? MouseAction::Press : MouseAction::Release};
}

std::optional<MouseEvent> DecodeX10Mouse(std::uint8_t button, std::uint8_t column, std::uint8_t row) {
  if (button < 32 || column < 33 || row < 33) return std::nullopt;
  const int b = (button - 32) & ~(4 | 8 | 16);
  if (b != 0 && b != 3) return std::nullopt;  // 3: some button let go, taken as the left one
  return MouseEvent{column - 33, row - 33, b == 0 ? MouseAction::Press : MouseAction::Release};
}

bool DoubleClickDetector::Press(int x, int y, long long timeMs) {
  const bool second = armed_ && x == x_ && y == y_ && timeMs - timeMs_ <= kIntervalMs;
  armed_ = !second;
  x_ = x;
  y_ = y;
  timeMs_ = timeMs;
  return second;
}

std::vector<std::string> NoticeLines(std::string_view text, int width, int height) {
  std::vector<std::string> lines;
  if (width <= 0 || height <= 0) return lines;
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t i = 0;
  while (i < text.size() && static_cast<int>(lines.size()) < height) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    if (word.empty()) break;
    if (line.empty() && word.size() > w) {
      lines.emplace_back(word.substr(0, w));
      i += w;
      continue;
    }
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      lines.push_back(line);
      line.clear();
      continue;
    }
    if (!line.empty()) line += ' ';
    line += word;
    i = end;
  }
  if (!line.empty() && static_cast<int>(lines.size()) < height) lines.push_back(line);
  return lines;
}

std::string SmallTerminalNotice(int width, int height) {
  return "Torvik needs a terminal of at least 80 x 25; this one is " + std::to_string(width) + " x " +
         std::to_string(height) + ".";
}

}  // namespace ncurses_detail
}  // namespace tui
