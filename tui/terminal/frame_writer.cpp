/*
 * Turns a screen of cells into a short string of terminal output by sending what differs from the
 * screen last shown. Update finds the differing runs, and for each picks erasing, repeating or
 * plain writing; MoveTo and SwitchTo put the cursor and the attributes in place first. shown_,
 * cursor_, current_ and lineDrawing_ model the terminal, so each returned string must reach it
 * whole and in order. Cleared sets the model up after the terminal was cleared, and Forget drops
 * it when the terminal's state is no longer known.
 */
#include "tui/terminal/frame_writer.h"

#include <utility>

namespace tui {
namespace {

// What a cursor move costs at most: a move after an erase is counted at
// this when it is weighed against sending the blanks themselves.
constexpr std::size_t kTypicalMove = 6;

// On equal length the earlier candidate stays, so the order of the calls decides ties.
void Keep(std::optional<std::string>& best, std::string candidate) {
  if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

}  // namespace

FrameWriter::FrameWriter(TerminalStrings strings, const std::array<Glyph, 256>& glyphs,
                         const std::array<Rendition, 256>& renditions, CursesBlank blank)
    : strings_(std::move(strings)), glyphs_(glyphs), renditions_(renditions), blank_(blank) {}

void FrameWriter::Cleared(int width, int height, int rows) {
  width_ = width;
  height_ = height;
  rows_ = rows;
  shown_ = ScreenBuffer{};
  // With Attribute07 the cleared cells equal default cells, so the next Update skips blanks of
  // that attribute. With another kind of blank nothing counts as shown and every cell is
  // considered.
  shownKnown_ = blank_ == CursesBlank::Attribute07;
  cursor_ = Position{};
  current_ = blank_ == CursesBlank::Attribute07 ? renditions_[Cell{}.attr] : Rendition{};
  currentKnown_ = true;
  lineDrawing_ = false;
}

std::string FrameWriter::Settle() {
  if (blank_ == CursesBlank::Plain) return Plain();
  std::string out;
  SwitchTo(out, Cell{}.attr, false);
  return out;
}

std::string FrameWriter::Plain() {
  std::string out;
  if (lineDrawing_ && strings_.exitAttributes.find(strings_.exitLineDrawing) == std::string::npos) {
    out += strings_.exitLineDrawing;
  }
  out += strings_.exitAttributes;
  current_ = Rendition{};
  lineDrawing_ = false;
  return out;
}

// After this the next Update treats every cell as changed, and the next SwitchTo begins with a
// reset.
void FrameWriter::Forget() {
  shownKnown_ = false;
  currentKnown_ = false;
  cursor_ = Position{};
}

bool FrameWriter::AtBottomRight(int row, int column) const {
  return row == height_ - 1 && column == width_ - 1;
}

// A blank the terminal can erase instead of receiving: erased cells take
// the background colour (where the terminal erases with it) and no video
// attribute.
bool FrameWriter::Erasable(const Cell& cell) const {
  const Rendition& r = renditions_[cell.attr];
  return glyphs_[cell.ch].bytes == " " && !glyphs_[cell.ch].lineDrawing && !r.bold && !r.dim &&
         !r.reverse && !r.underline && (strings_.eraseWithColour || r.background < 0);
}

// Only plain ASCII letters are repeated: what a terminal repeats of a
// character of several bytes is not to be relied on.
bool FrameWriter::Repeatable(const Cell& cell) const {
  const Glyph& g = glyphs_[cell.ch];
  return static_cast<bool>(strings_.repeat) && g.bytes.size() == 1 && !g.lineDrawing &&
         static_cast<unsigned char>(g.bytes[0]) >= 0x20 &&
         static_cast<unsigned char>(g.bytes[0]) < 0x7F;
}

void FrameWriter::SwitchTo(std::string& out, std::uint8_t attr, bool lineDrawing) {
  const Rendition& wanted = renditions_[attr];
  const Rendition& now = current_;
  // Attributes are switched off only by a full reset. Going from bold to not bold therefore
  // resets, and the lines below then add again whatever the wanted rendition needs. Turning bold
  // on needs no reset.
  const bool reset = !currentKnown_ || (now.bold && !wanted.bold) || (now.dim && !wanted.dim) ||
                     (now.reverse && !wanted.reverse) || (now.underline && !wanted.underline) ||
                     (now.foreground >= 0 && wanted.foreground < 0) ||
                     (now.background >= 0 && wanted.background < 0);
  if (reset) {
    // Not every terminal's reset leaves its line-drawing set.
    if ((lineDrawing_ || !currentKnown_) && !strings_.exitLineDrawing.empty() &&
        strings_.exitAttributes.find(strings_.exitLineDrawing) == std::string::npos) {
      out += strings_.exitLineDrawing;
    }
    out += strings_.exitAttributes;
    current_ = Rendition{};
    lineDrawing_ = false;
    currentKnown_ = true;
  }
  if (wanted.bold && !current_.bold) out += strings_.bold;
  if (wanted.dim && !current_.dim) out += strings_.dim;
  if (wanted.reverse && !current_.reverse) out += strings_.reverse;
  if (wanted.underline && !current_.underline) out += strings_.underline;
  if (wanted.foreground >= 0 && wanted.foreground != current_.foreground) {
    out += strings_.foreground[static_cast<std::size_t>(wanted.foreground & 15)];
  }
  if (wanted.background >= 0 && wanted.background != current_.background) {
    out += strings_.background[static_cast<std::size_t>(wanted.background & 7)];
  }
  current_ = wanted;
  if (lineDrawing != lineDrawing_) {
    out += lineDrawing ? strings_.enterLineDrawing : strings_.exitLineDrawing;
    lineDrawing_ = lineDrawing;
  }
}

// Gives the shortest known way along one row, an empty string when already there, or nothing when
// the terminal offers no way. It only builds the string; the caller sends it and updates cursor_.
std::optional<std::string> FrameWriter::SameRowMove(const ScreenBuffer& screen, int from, int row,
                                                    int column) const {
  if (from == column) return std::string();
  std::optional<std::string> best;
  if (strings_.columnAddress) Keep(best, strings_.columnAddress(column));
  if (column == 0 && !strings_.carriageReturn.empty()) Keep(best, strings_.carriageReturn);
  if (column > from) {
    if (strings_.cursorRight) Keep(best, strings_.cursorRight(column - from));
    if (column - from == 1 && !strings_.cursorRightOne.empty()) Keep(best, strings_.cursorRightOne);
    // The cells in between are sent again as they are, when they are drawn
    // as the terminal draws now.
    std::string through;
    bool possible = currentKnown_ && shownKnown_;
    for (int x = from; possible && x < column; ++x) {
      const Cell& cell = screen.At(x, row);
      possible = shown_.At(x, row) == cell && renditions_[cell.attr] == current_ &&
                 glyphs_[cell.ch].lineDrawing == lineDrawing_ && !AtBottomRight(row, x);
      through += glyphs_[cell.ch].bytes;
      // Stops as soon as resending the cells is no shorter than the best move so far.
      if (best && through.size() >= best->size()) possible = false;
    }
    if (possible) Keep(best, through);
  } else {
    if (!strings_.carriageReturn.empty() && strings_.cursorRight) {
      // For column 0 the bare return kept above is never longer than this, so it stays the choice.
      Keep(best, strings_.carriageReturn + strings_.cursorRight(column));
    }
    if (strings_.cursorLeft) Keep(best, strings_.cursorLeft(from - column));
    if (!strings_.cursorLeftOne.empty() && from - column <= 4) {
      std::string back;
      for (int x = column; x < from; ++x) back += strings_.cursorLeftOne;
      Keep(best, back);
    }
  }
  return best;
}

// Takes the column after the last cell written and records where the terminal's cursor now is. On
// a terminal 80 wide, column 80 means the margin was reached: the cursor stays at 79, is in an
// unknown column (-1), or has wrapped to column 0 of the next row. After the last row that row is
// unknown too.
void FrameWriter::Advanced(int row, int column) {
  if (column < width_) {
    cursor_ = {row, column};
  } else if (!strings_.autoMargins) {
    cursor_ = {row, width_ - 1};
  } else if (strings_.lateWrap) {
    cursor_ = {row,
               -1};  // at the margin until the next letter: only a return or an address is safe
  } else {
    cursor_ = {row + 1 < height_ ? row + 1 : -1, 0};
  }
}

void FrameWriter::MoveTo(std::string& out, const ScreenBuffer& screen, int row, int column) {
  if (cursor_.row == row && cursor_.column == column) return;
  // The absolute address needs no knowledge of the cursor, so there is a candidate even when
  // cursor_ is unknown. The others rely on a known row, and they replace it only when shorter.
  std::optional<std::string> best = strings_.cursorAddress(row, column);
  if (cursor_.row == row && cursor_.column >= 0) {
    if (auto move = SameRowMove(screen, cursor_.column, row, column)) Keep(best, *move);
  }
  if (cursor_.row >= 0 && !strings_.carriageReturn.empty()) {
    // From an unknown column (past the last one) a carriage return is safe.
    const std::string down = cursor_.row + 1 == row ? strings_.cursorDown : std::string();
    if (cursor_.row == row || !down.empty()) {
      if (auto move = SameRowMove(screen, 0, row, column)) {
        Keep(best, strings_.carriageReturn + down + *move);
      }
    }
  }
  // Moving down without a return is right only if the terminal keeps the column; then the rest is
  // a move along the new row.
  if (cursor_.row >= 0 && cursor_.row + 1 == row && cursor_.column >= 0 &&
      strings_.downKeepsColumn && !strings_.cursorDown.empty()) {
    if (auto move = SameRowMove(screen, cursor_.column, row, column))
      Keep(best, strings_.cursorDown + *move);
  }
  if (cursor_.row >= 0 && cursor_.column == column && strings_.rowAddress) {
    Keep(best, strings_.rowAddress(row));
  }
  out += *best;
  cursor_ = {row, column};
}

std::string FrameWriter::Update(const ScreenBuffer& screen, CursorState cursor) {
  std::string out;
  // ScreenBuffer::At does not check its range, so rows_ must not exceed kScreenHeight.
  for (int row = 0; row < rows_; ++row) {
    int column = 0;
    while (column < kScreenWidth) {
      const Cell target = screen.At(column, row);
      if (shownKnown_ && shown_.At(column, row) == target) {
        ++column;
        continue;
      }
      int run = 1;
      while (column + run < kScreenWidth && screen.At(column + run, row) == target) ++run;
      const bool toLineEnd = column + run == kScreenWidth;

      if (Erasable(target)) {
        std::string erase;
        // Clearing to the line's end is right only when the screen fills the terminal's width; on
        // a wider one it would also erase columns beyond the buffer.
        if (toLineEnd && width_ == kScreenWidth && !strings_.clearToLineEnd.empty()) {
          erase = strings_.clearToLineEnd;
        } else if (strings_.eraseCharacters) {
          erase = strings_.eraseCharacters(run);
        }
        // A 3-byte erase to the line's end pays from 4 blanks on. Inside a line the likely move
        // afterwards counts too, so a 4-byte erase must replace at least 11 blanks.
        if (!erase.empty() &&
            erase.size() + (toLineEnd ? 0 : kTypicalMove) < static_cast<std::size_t>(run)) {
          MoveTo(out, screen, row, column);
          SwitchTo(out, target.attr, false);
          out += erase;  // the cursor stays where it is
          // shown_ is updated at once because SameRowMove consults it during this same pass to
          // decide which cells may be sent again.
          for (int x = column; x < column + run; ++x) shown_.At(x, row) = target;
          column += run;
          continue;
        }
      }

      const Glyph& glyph = glyphs_[target.ch];
      // The bottom-right cell is never part of a run: on a terminal whose
      // cursor wraps at once, writing it scrolls the screen.
      if (toLineEnd && AtBottomRight(row, kScreenWidth - 1)) --run;
      if (run > 1 && Repeatable(target)) {
        const std::string repeated = strings_.repeat(glyph.bytes[0], run);
        if (repeated.size() < static_cast<std::size_t>(run)) {
          MoveTo(out, screen, row, column);
          SwitchTo(out, target.attr, false);
          out += repeated;
          for (int x = column; x < column + run; ++x) shown_.At(x, row) = target;
          column += run;
          Advanced(row, column);
          continue;
        }
      }

      const bool corner = AtBottomRight(row, column);
      const bool wraps = strings_.autoMargins && !strings_.lateWrap;
      if (corner && wraps && strings_.wrapOff.empty()) {
        // Not to be written without scrolling: left as it is.
        shown_.At(column, row) = target;
        ++column;
        continue;
      }
      MoveTo(out, screen, row, column);
      SwitchTo(out, target.attr, glyph.lineDrawing);
      if (corner && wraps) out += strings_.wrapOff;
      out += glyph.bytes;
      if (corner && wraps) out += strings_.wrapOn;
      shown_.At(column, row) = target;
      ++column;
      if (corner && wraps) {
        // With wrapping off the cursor stays on the corner cell; column was already increased,
        // hence the - 1.
        cursor_ = {row, column - 1};
      } else {
        Advanced(row, column);
      }
    }
  }
  shown_ = screen;
  shownKnown_ = true;
  // A hidden cursor is not moved, so it stays where the last output left it.
  if (cursor.visible && ScreenBuffer::Contains(cursor.x, cursor.y) && cursor.y < rows_) {
    MoveTo(out, screen, cursor.y, cursor.x);
  }
  return out;
}

}  // namespace tui
