// The frame writer against a small emulator of the capabilities it is
// given: whatever the screens, the emulated terminal shows each one exactly,
// on terminals that wrap late, wrap at once, or lack the shortcuts; and it
// sends nothing that is not needed.

#include "tui/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace tui {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kShiftOut = '\x0e';  // into the line-drawing set
constexpr char kShiftIn = '\x0f';   // out of it

std::string Csi(int n, char final) {
  return std::string(1, kEsc) + "[" + std::to_string(n) + final;
}

// The ways in which the emulated terminals differ. With lateWrap the cursor waits on the last
// column until the next letter; without it, it goes to the next row at once. With wrapSwitch the
// writer is given strings to turn wrapping off and on.
struct TerminalKind {
  const char* name;
  bool lateWrap;
  bool shortcuts;  // hpa, vpa, cuf, ech, rep, el
  bool wrapSwitch;
};

// Builds the strings the writer may send. They form a small language shared with
// Emulator::Control, so a string added or changed here needs its counterpart there. Capabilities a
// terminal lacks are left at their defaults.
TerminalStrings StringsFor(const TerminalKind& kind) {
  TerminalStrings t;
  // Rows and columns count from 0 in the program and from 1 in the sequence: (4, 10) becomes ESC
  // [5;11H.
  t.cursorAddress = [](int row, int column) {
    return std::string(1, kEsc) + "[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) +
           "H";
  };
  if (kind.shortcuts) {
    t.columnAddress = [](int column) { return Csi(column + 1, 'G'); };
    t.rowAddress = [](int row) { return Csi(row + 1, 'd'); };
    t.cursorRight = [](int n) { return Csi(n, 'C'); };
    t.cursorLeft = [](int n) { return Csi(n, 'D'); };
    t.cursorLeftOne = "\b";
    t.downKeepsColumn = true;
    t.eraseCharacters = [](int n) { return Csi(n, 'X'); };
    // The letter itself is the first of the n, so the sequence asks for n - 1 more: five times "x"
    // is "x" followed by ESC [4b.
    t.repeat = [](char letter, int n) { return std::string(1, letter) + Csi(n - 1, 'b'); };
    t.clearToLineEnd = std::string(1, kEsc) + "[K";
  }
  t.carriageReturn = "\r";
  t.cursorDown = "\n";
  t.cursorRightOne = std::string(1, kEsc) + "[C";
  t.exitAttributes = Csi(0, 'm');
  t.bold = Csi(1, 'm');
  t.dim = Csi(2, 'm');
  t.underline = Csi(4, 'm');
  t.reverse = Csi(7, 'm');
  t.enterLineDrawing = std::string(1, kShiftOut);
  t.exitLineDrawing = std::string(1, kShiftIn);
  if (kind.wrapSwitch) {
    t.wrapOff = std::string(1, kEsc) + "[?7l";
    t.wrapOn = std::string(1, kEsc) + "[?7h";
  }
  // Foregrounds 0 to 15 take the codes 30 to 45 and backgrounds 0 to 7 the codes 60 to 67. The two
  // ranges do not overlap, so the emulator can tell them apart by number.
  for (int c = 0; c < 16; ++c) t.foreground[static_cast<std::size_t>(c)] = Csi(30 + c, 'm');
  for (int c = 0; c < 8; ++c) t.background[static_cast<std::size_t>(c)] = Csi(60 + c, 'm');
  t.autoMargins = true;
  t.lateWrap = kind.lateWrap;
  t.eraseWithColour = true;
  return t;
}

// ASCII as itself, 0x80-0xAF as two-byte letters, 0xB0-0xDF in the
// line-drawing set, the rest as three-byte letters.
std::array<Glyph, 256> TestGlyphs() {
  std::array<Glyph, 256> glyphs;
  for (int b = 0; b < 256; ++b) {
    Glyph& g = glyphs[static_cast<std::size_t>(b)];
    if (b >= 0x20 && b < 0x7F) {
      g.bytes = std::string(1, static_cast<char>(b));
    } else if (b >= 0x80 && b < 0xB0) {
      // The low six bits go into the second byte: 0x84 becomes C3 84.
      g.bytes = {static_cast<char>(0xC3), static_cast<char>(0x80 + (b & 0x3F))};
    } else if (b >= 0xB0 && b < 0xE0) {
      // These are ordinary letters, shown differently only while line drawing is on: 0xC4 becomes
      // "u". A forgotten switch of the set therefore shows up as a wrong cell.
      g.bytes = std::string(1, static_cast<char>('a' + (b - 0xB0) % 26));
      g.lineDrawing = true;
    } else {
      g.bytes = {static_cast<char>(0xE2), static_cast<char>(0x94),
                 static_cast<char>(0x80 + (b & 0x3F))};
    }
  }
  return glyphs;
}

// Colours as the attribute says; a light gray ground in reverse video,
// bright white bold, dark gray dim, red on cyan underlined.
std::array<Rendition, 256> TestRenditions() {
  std::array<Rendition, 256> renditions;
  for (int a = 0; a < 256; ++a) {
    Rendition& r = renditions[static_cast<std::size_t>(a)];
    // The low four bits are the foreground and the next three the background: 0x3E gives 14 on 3.
    // The top bit has no effect.
    r.foreground = a & 15;
    r.background = (a >> 4) & 7;
    r.reverse = r.background == kLightGray;
    r.bold = r.foreground == kWhite;
    r.dim = r.foreground == kDarkGray;
    r.underline = r.foreground == kRed && r.background == kCyan;
  }
  return renditions;
}

// What a cell of the emulated terminal shows.
struct Shown {
  std::string bytes = " ";
  Rendition rendition{};
  bool lineDrawing = false;
  bool operator==(const Shown&) const = default;
};

// Plays the terminal: Feed splits the bytes into letters and controls, Print puts a letter at the
// cursor, and Control carries out an escape sequence. The cursor, the attributes in force and the
// character set last from one Feed to the next, as on a real terminal, so a wrong assumption of
// the writer shows in later frames too.
class Emulator {
 public:
  Emulator(int width, int height, const TerminalKind& kind)
      : width_(width),
        height_(height),
        kind_(kind),
        cells_(static_cast<std::size_t>(width * height)) {
    // This is the state of a terminal cleared in attribute 07h, which the writer assumes under
    // CursesBlank::Attribute07.
    Clear(Rendition{kLightGray, kBlack});
  }

  // Clearing also homes the cursor and leaves the given attributes in force for what is printed
  // next.
  void Clear(const Rendition& r) {
    for (auto& c : cells_) c = Blank(r);
    x_ = y_ = 0;
    pending_ = false;
    now_ = r;
  }

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const char c = bytes[i];
      if (c == kEsc) {
        // Control returns the index after the sequence, so the loop goes on with the next unread
        // byte.
        i = Control(bytes, i);
      } else if (c == '\r') {
        x_ = 0;
        pending_ = false;
        ++i;
      } else if (c == '\n') {
        // The column stays as it is; this is what downKeepsColumn promises to the writer.
        pending_ = false;
        Down();
        ++i;
      } else if (c == '\b') {
        x_ = std::max(0, x_ - 1);
        pending_ = false;
        ++i;
      } else if (c == kShiftOut || c == kShiftIn) {
        lineDrawing_ = c == kShiftOut;
        ++i;
      } else {
        const auto lead = static_cast<unsigned char>(c);
        // The test's glyphs have one, two or three bytes, told apart by the first byte: below
        // 0x80, below 0xE0, or above.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        last_ = bytes.substr(i, n);
        Print(last_);
        i += n;
      }
    }
  }

  const Shown& At(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }
  int X() const { return x_; }
  int Y() const { return y_; }
  bool Scrolled() const { return scrolled_; }

 private:
  // An erased cell takes over the background and drops the foreground and the video attributes.
  Shown Blank(const Rendition& r) const {
    Shown s;
    s.rendition.background = r.background;
    return s;
  }
  Shown& Cell(int x, int y) { return cells_[static_cast<std::size_t>(y * width_ + x)]; }

  void Down() {
    if (y_ + 1 < height_) {
      ++y_;
    } else {
      // The cells are not moved; the flag stays set for good, and the test fails on it. A frame
      // must not scroll the screen.
      scrolled_ = true;
    }
  }

  void Print(const std::string& glyph) {
    // A wrap put off by the last column happens now, before the new letter is placed.
    if (pending_) {
      x_ = 0;
      Down();
      pending_ = false;
    }
    Shown& cell = Cell(x_, y_);
    cell.bytes = glyph;
    cell.rendition = now_;
    cell.lineDrawing = lineDrawing_;
    // In the last column a late wrapper keeps the cursor there and notes the wrap, while the other
    // kind moves on at once. With wrapping off the cursor just stays, and a further letter would
    // overwrite the cell.
    if (x_ + 1 < width_) {
      ++x_;
    } else if (wrap_ && kind_.lateWrap) {
      pending_ = true;
    } else if (wrap_) {
      x_ = 0;
      Down();
    }
  }

  // Reads the sequence at i, carries it out and returns the index behind it. ESC [5;11H gives the
  // numbers 5 and 11 and so row 4, column 10; ESC [C has no number and moves by 1.
  std::size_t Control(const std::string& bytes, std::size_t i) {
    EXPECT_EQ(bytes[i + 1], '[') << "an escape sequence of no capability";
    std::size_t j = i + 2;
    const bool privateMode = bytes[j] == '?';
    if (privateMode) ++j;
    std::vector<int> numbers = {0};
    while (j < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
      if (bytes[j] == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (bytes[j] - '0');
      }
      ++j;
    }
    const char final = bytes[j];
    // A missing number counts as 1 for the moves, as 0 for the attributes.
    const int n = j == i + 2 && final != 'm' && final != 'K' ? 1 : numbers[0];
    // Moving the cursor cancels a wrap that was put off. Changing attributes, erasing and
    // repeating do not, so a letter after a colour change still goes to the next row.
    if (final != 'm' && final != 'b' && final != 'X' && final != 'K') pending_ = false;
    switch (final) {
      case 'H':
        y_ = n - 1;
        x_ = numbers.at(1) - 1;
        break;
      case 'G': x_ = n - 1; break;
      case 'd': y_ = n - 1; break;
      case 'C': x_ = std::min(width_ - 1, x_ + n); break;
      case 'D': x_ = std::max(0, x_ - n); break;
      case 'X':
        // Erasing stops at the edge of the row and leaves the cursor where it is, so the writer
        // has to move on by itself.
        for (int k = 0; k < n && x_ + k < width_; ++k) Cell(x_ + k, y_) = Blank(now_);
        break;
      case 'K':
        for (int k = x_; k < width_; ++k) Cell(k, y_) = Blank(now_);
        break;
      case 'b':
        // Repeated letters go through Print and wrap like sent ones.
        for (int k = 0; k < n; ++k) Print(last_);
        break;
      case 'h':
      case 'l':
        EXPECT_TRUE(privateMode && n == 7);
        wrap_ = final == 'h';
        break;
      case 'm':
        if (n == 0) {
          // The reset ends line drawing along with the colours, so the writer must enter the set
          // again afterwards.
          now_ = Rendition{};
          lineDrawing_ = false;
        } else if (n == 1) {
          now_.bold = true;
        } else if (n == 2) {
          now_.dim = true;
        } else if (n == 4) {
          now_.underline = true;
        } else if (n == 7) {
          now_.reverse = true;
        } else if (n >= 30 && n < 46) {
          now_.foreground = n - 30;
        } else if (n >= 60 && n < 68) {
          now_.background = n - 60;
        } else {
          // A code that StringsFor does not hand out fails the test instead of being skipped.
          ADD_FAILURE() << "SGR " << n;
        }
        break;
      default: ADD_FAILURE() << "final byte " << final;
    }
    return j + 1;
  }

  int width_, height_;
  TerminalKind kind_;
  std::vector<Shown> cells_;
  int x_ = 0, y_ = 0;
  // True after a letter in the last column of a late wrapper, until a letter or a move settles it.
  bool pending_ = false;
  bool wrap_ = true;
  bool scrolled_ = false;
  bool lineDrawing_ = false;
  Rendition now_{};
  std::string last_ = " ";
};

// How `cell` must look: a blank shows only its ground and the video
// attributes that mark blanks too.
Shown Expected(const Cell& cell, const std::array<Glyph, 256>& glyphs,
               const std::array<Rendition, 256>& renditions) {
  Shown s{glyphs[cell.ch].bytes, renditions[cell.attr], glyphs[cell.ch].lineDrawing};
  return s;
}

std::string Describe(const Shown& s) {
  const Rendition& r = s.rendition;
  return "'" + s.bytes + "' fg " + std::to_string(r.foreground) + " bg " +
         std::to_string(r.background) + (r.bold ? " bold" : "") + (r.dim ? " dim" : "") +
         (r.reverse ? " reverse" : "") + (r.underline ? " underline" : "") +
         (s.lineDrawing ? " line-drawing" : "");
}

bool SameLook(const Shown& seen, const Shown& wanted) {
  // On a blank without reverse or underline the foreground, bold, dim and character set cannot be
  // seen. The writer may leave them at whatever was in force, so they are not compared; the
  // background is.
  if (wanted.bytes == " " && !wanted.rendition.reverse && !wanted.rendition.underline) {
    return seen.bytes == " " && seen.rendition.background == wanted.rendition.background &&
           !seen.rendition.reverse && !seen.rendition.underline;
  }
  return seen == wanted;
}

// Screens as a user's session makes them: frames of lines, text runs,
// blank panels, a bar that moves, cells changed at random.
void Scribble(ScreenBuffer& screen, std::mt19937& random) {
  std::uniform_int_distribution<int> any(0, 255);
  // Kind 0 draws blanks, 1 a line of 0xC4, 2 a run of one random letter and 3 a new letter for
  // each cell. Long runs invite erasing and repeating, mixed ones plain output.
  const int kind = any(random) % 4;
  const int y = any(random) % kScreenHeight;
  const int x = any(random) % kScreenWidth;
  // Between 1 and the cells left in the row, so a run stays inside it.
  const int length = 1 + any(random) % (kScreenWidth - x);
  const auto attr = static_cast<std::uint8_t>(any(random) & 0x7F);
  const auto ch = static_cast<std::uint8_t>(kind == 0 ? ' ' : kind == 1 ? 0xC4 : any(random));
  for (int i = 0; i < length; ++i) {
    Cell& c = screen.At(x + i, y);
    c.attr = attr;
    c.ch = kind == 3 ? static_cast<std::uint8_t>(any(random)) : ch;
  }
}

TEST(FrameWriter, EveryScreenIsShownExactlyOnEveryKindOfTerminal) {
  const TerminalKind kinds[] = {
      {"late wrap, every shortcut", true, true, false},
      {"late wrap, no shortcuts", true, false, false},
      {"wraps at once, switchable", false, true, true},
      {"wraps at once, not switchable", false, false, false},
  };
  const auto glyphs = TestGlyphs();
  const auto renditions = TestRenditions();
  struct Clearing {
    const char* name;
    CursesBlank blank;
    bool eraseWithColour;
  };
  // Where the terminal cannot erase in a colour, curses clears in the
  // terminal's own colours, which no cell of a screen has.
  const Clearing clearings[] = {{"cleared in 07h", CursesBlank::Attribute07, true},
                                {"cleared plain, no colour erase", CursesBlank::Plain, false}};
  for (const TerminalKind& kind : kinds) {
    for (const Clearing& clearing : clearings) {
      for (const int height : {25, 24, 30}) {
        SCOPED_TRACE(std::string(kind.name) + ", " + clearing.name + ", " + std::to_string(height) +
                     " rows");
        // The part of the screen that fits the terminal; the cursor and the comparison below keep
        // to it.
        const int rows = std::min(height, kScreenHeight);
        Emulator terminal(kScreenWidth, height, kind);
        // The emulator starts out cleared in 07h, so the plain case has to be cleared again in the
        // default colours.
        if (clearing.blank == CursesBlank::Plain) terminal.Clear(Rendition{});
        TerminalStrings strings = StringsFor(kind);
        strings.eraseWithColour = clearing.eraseWithColour;
        FrameWriter writer(strings, glyphs, renditions, clearing.blank);
        // Tells the writer what the terminal shows before the first Update. The updates send
        // differences, so they are right only if this matches the emulator.
        writer.Cleared(kScreenWidth, height, rows);
        // A fixed seed makes the same frames come again, so a failing frame number can be
        // reproduced.
        std::mt19937 random(static_cast<unsigned>(height));
        ScreenBuffer screen;
        for (int frame = 0; frame < 200; ++frame) {
          // The first frame fills much of the screen; later ones change one to six runs, as small
          // updates depend most on what the writer remembers.
          const int changes = frame == 0 ? 200 : 1 + static_cast<int>(random() % 6);
          for (int i = 0; i < changes; ++i) Scribble(screen, random);
          CursorState cursor{static_cast<int>(random() % kScreenWidth),
                             static_cast<int>(random() % rows), random() % 2 == 0};
          terminal.Feed(writer.Update(screen, cursor));
          // Checked before the cells, because after a scroll on a real terminal they would be in
          // other rows.
          ASSERT_FALSE(terminal.Scrolled()) << "frame " << frame;
          for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
              // A terminal that wraps at once and cannot be told otherwise
              // keeps its bottom-right cell.
              if (!kind.lateWrap && !kind.wrapSwitch && y == height - 1 && x == kScreenWidth - 1)
                continue;
              ASSERT_TRUE(
                  SameLook(terminal.At(x, y), Expected(screen.At(x, y), glyphs, renditions)))
                  << "frame " << frame << " cell " << x << "," << y << ": shows "
                  << Describe(terminal.At(x, y)) << ", wanted "
                  << Describe(Expected(screen.At(x, y), glyphs, renditions));
            }
          }
          // A hidden cursor may be left anywhere, so its place is compared only while it shows.
          if (cursor.visible) {
            ASSERT_EQ(terminal.X(), cursor.x) << "frame " << frame;
            ASSERT_EQ(terminal.Y(), cursor.y) << "frame " << frame;
          }
        }
      }
    }
  }
}

// What does not change costs nothing; a bar that moves between two rows of
// a list is switched with no reset of the attributes, and a hidden cursor
// is not moved afterwards.
TEST(FrameWriter, SendsOnlyWhatTheCellsNeed) {
  const TerminalKind kind{"late wrap", true, true, false};
  FrameWriter writer(StringsFor(kind), TestGlyphs(), TestRenditions());
  writer.Cleared(kScreenWidth, kScreenHeight, kScreenHeight);
  ScreenBuffer screen;
  // Writes 30 letters, in columns 10 to 39; a bar and a normal row differ in the attribute alone.
  const auto row = [&screen](int y, std::uint8_t attr) {
    for (int x = 10; x < 40; ++x)
      screen.At(x, y) = Cell{static_cast<std::uint8_t>('a' + x % 26), attr};
  };
  const std::uint8_t normal = MakeAttr(kBlack, kCyan);
  const std::uint8_t bar = MakeAttr(kYellow, kGreen);
  for (int y = 3; y < 8; ++y) row(y, normal);
  row(3, bar);
  // The output is dropped: this call just brings the writer's memory up to the screen, so that the
  // next one has nothing to send.
  writer.Update(screen, {});
  EXPECT_EQ(writer.Update(screen, {}), "") << "nothing changed";
  const CursorState at{12, 4, true};
  writer.Update(screen, at);
  EXPECT_EQ(writer.Update(screen, at), "") << "the cursor is already there";

  row(3, normal);
  row(4, bar);
  const std::string move = writer.Update(screen, {});
  // Neither colour pair has bold, dim, reverse or underline in TestRenditions, so setting new
  // colours is enough. A row needs two codes of 5 bytes, such as ESC [30m, which is the 10 in the
  // limit below: 60 + 20 + 16 = 96 bytes.
  EXPECT_EQ(move.find(Csi(0, 'm')), std::string::npos) << move;
  // Two rows of 30 letters, one colour change each and two moves at most.
  EXPECT_LE(move.size(), 60u + 2 * 10 + 2 * 8) << move;
  // Cell (39, 4) is the last one to change, and its letter is "n", as 39 % 26 is 13.
  EXPECT_EQ(move.back(), static_cast<char>(screen.At(39, 4).ch))
      << "ends with the last letter drawn, not with a cursor move: " << move;
}

}  // namespace
}  // namespace tui
