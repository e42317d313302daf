#pragma once
// The bytes that bring a terminal from the cells it shows to the next
// screen: only the cells that changed, each attribute change as the few
// capabilities it needs (no reset where nothing is to be switched off), the
// cheapest way to each changed cell (none where the cursor already is),
// blank runs erased and repeated letters repeated where the terminal can.
// Knows the terminal only by its capability strings, so it is tested alone
// against a small emulator of them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tui/screen.h"

namespace tui {

// How one PC attribute is shown: curses colour numbers (-1: none set, for
// a terminal without colours) and the video attributes.
struct Rendition {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const Rendition&) const = default;
};

// How one CP437 character is sent: its bytes, in the terminal's
// line-drawing set or not.
struct Glyph {
  std::string bytes;
  bool lineDrawing = false;
};

// The terminal's capabilities, already without padding marks. An empty
// string or function is a capability the terminal lacks; only the cursor
// address is required.
struct TerminalStrings {
  std::function<std::string(int row, int column)> cursorAddress;
  std::function<std::string(int column)> columnAddress;       // hpa
  std::function<std::string(int row)> rowAddress;             // vpa
  std::function<std::string(int count)> cursorRight;          // cuf
  std::function<std::string(int count)> cursorLeft;           // cub
  std::function<std::string(int count)> eraseCharacters;      // ech
  std::function<std::string(char letter, int count)> repeat;  // rep
  std::string carriageReturn;                                 // cr
  std::string cursorDown;                                     // cud1
  std::string cursorRightOne;                                 // cuf1
  std::string cursorLeftOne;                                  // cub1
  std::string clearToLineEnd;                                 // el
  std::string exitAttributes;                                 // sgr0
  std::string bold, dim, reverse, underline;
  std::string enterLineDrawing, exitLineDrawing;  // smacs, rmacs
  std::string wrapOff, wrapOn;                    // rmam, smam
  std::array<std::string, 16> foreground{};       // setaf 0..15
  std::array<std::string, 8> background{};        // setab 0..7
  bool autoMargins = false;                       // am
  bool lateWrap = false;         // xenl: the last column does not wrap before the next letter
  bool eraseWithColour = false;  // bce
  bool downKeepsColumn = false;  // cud1 is not turned into a new line by the terminal's driver
};

// What curses clears the terminal with: blanks of attribute 07h, or, on a
// terminal that cannot erase in a colour (where curses would send a blank
// for every cell to clear in one), blanks of the terminal's own colours.
enum class CursesBlank { Attribute07, Plain };

class FrameWriter {
 public:
  FrameWriter(TerminalStrings strings, const std::array<Glyph, 256>& glyphs,
              const std::array<Rendition, 256>& renditions,
              CursesBlank blank = CursesBlank::Attribute07);

  // The terminal of width x height has just been cleared by curses: every
  // cell shows its blank, the cursor's place is not known. `rows` of the
  // screen are shown. After a plain clear every cell is drawn, as none of
  // a screen is a blank of the terminal's own colours.
  void Cleared(int width, int height, int rows);

  // The bytes that show `screen` and place the cursor on its cell when it
  // is visible; a hidden cursor stays where the drawing left it.
  std::string Update(const ScreenBuffer& screen, CursorState cursor);

  // The bytes that leave the terminal in the rendition curses believes it
  // has (that of its blank), before curses draws or clears.
  std::string Settle();

  // The bytes that switch every attribute off, for the end.
  std::string Plain();

  // Another program had the terminal meanwhile: nothing of it is known.
  void Forget();

 private:
  struct Position {
    int row = -1;
    int column = -1;  // -1: not known (after the last column, or at the start)
  };

  void MoveTo(std::string& out, const ScreenBuffer& screen, int row, int column);
  std::optional<std::string> SameRowMove(const ScreenBuffer& screen, int from, int row,
                                         int column) const;
  void SwitchTo(std::string& out, std::uint8_t attr, bool lineDrawing);
  // Sends cells [column, end) of `row`, all of one attribute, as letters,
  // one repetition, or an erase; the cursor is on `column` already.
  int DrawRun(std::string& out, const ScreenBuffer& screen, int row, int column);
  bool Erasable(const Cell& cell) const;
  bool Repeatable(const Cell& cell) const;
  bool AtBottomRight(int row, int column) const;
  // The cursor's place after a letter was written just before `column`.
  void Advanced(int row, int column);

  TerminalStrings strings_;
  std::array<Glyph, 256> glyphs_;
  std::array<Rendition, 256> renditions_;
  CursesBlank blank_;
  ScreenBuffer shown_{};
  bool shownKnown_ = false;
  Position cursor_{};
  Rendition current_{};
  bool currentKnown_ = false;
  bool lineDrawing_ = false;
  int width_ = kScreenWidth;
  int height_ = kScreenHeight;
  int rows_ = kScreenHeight;
};

}  // namespace tui
