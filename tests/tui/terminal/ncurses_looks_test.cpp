/*
 * Checks how PC screen attributes are turned into curses colours or monochrome styles, and what is
 * shown when the terminal is too small. The notice passes through two functions:
 * SmallTerminalNotice picks a wording for the size, and NoticeLines wraps it and cuts it to the
 * rows available. The tests run them both apart and chained, without opening a terminal.
 */
#include "tui/terminal/ncurses_looks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tui/screen.h"

namespace tui::ncurses_detail {
namespace {

// Lets failure messages show an attribute as a number, since a uint8_t would stream as a
// character.
std::string Hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", v);
  return text;
}

// The two palettes swap the red and blue bits, so a PC colour number cannot be passed on as it is.
// Blue becomes 4, and light blue is 4 + 8 = 12.
TEST(CursesColor, PcColoursKeepTheirLook) {
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; +8 bright.
  struct Case {
    Color pc;
    int curses;
  };
  const Case cases[] = {
      {kBlack, 0},    {kBlue, 4},          {kGreen, 2},       {kCyan, 6},
      {kRed, 1},      {kMagenta, 5},       {kBrown, 3},       {kLightGray, 7},
      {kDarkGray, 8}, {kLightBlue, 12},    {kLightGreen, 10}, {kLightCyan, 14},
      {kLightRed, 9}, {kLightMagenta, 13}, {kYellow, 11},     {kWhite, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(CursesColorOf(c.pc), c.curses) << "PC colour " << int{c.pc};
}

TEST(MonoStyle, ScreenPartsStayApart) {
  struct Case {
    const char* what;
    std::uint8_t attr;
    // Rows that give three flags leave the fourth at its default. Only the hot letter of a bar
    // sets it, which is all that separates red from blue on light gray.
    MonoStyle style;
  };
  const Case cases[] = {
      {"plain text", MakeAttr(kLightGray, kBlack), {false, false, false}},
      {"bright text", MakeAttr(kWhite, kBlue), {false, true, false}},
      {"dialog text", MakeAttr(kBlack, kLightGray), {true, false, false}},
      {"button", MakeAttr(kBlack, kGreen), {true, true, false}},
      {"focused list item", MakeAttr(kBlack, kCyan), {true, true, false}},
      {"highlight on a dialog", MakeAttr(kWhite, kGreen), {false, true, false}},
      {"disabled item", MakeAttr(kDarkGray, kLightGray), {false, false, true}},
      {"shadow", MakeAttr(kDarkGray, kBlack), {false, false, true}},
      {"hot key letter", MakeAttr(kYellow, kGreen), {false, true, false}},
      {"error box", MakeAttr(kWhite, kRed), {false, true, false}},
      {"hot letter of a bar", MakeAttr(kRed, kLightGray), {true, false, false, true}},
      {"desktop pattern", MakeAttr(kBlue, kLightGray), {true, false, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonoStyleOf(c.attr), c.style) << c.what << " " << Hex(c.attr);
}

// Compares styles with each other instead of fixing their flags, so a restyling passes as long as
// buttons, list items, disabled items and highlights still stand out from dialog text.
TEST(MonoStyle, DialogAndItsHighlightsDiffer) {
  const auto dialog = MonoStyleOf(MakeAttr(kBlack, kLightGray));
  for (const auto attr :
       {MakeAttr(kBlack, kGreen), MakeAttr(kBlack, kCyan), MakeAttr(kDarkGray, kLightGray),
        MakeAttr(kWhite, kGreen), MakeAttr(kYellow, kCyan)}) {
    EXPECT_FALSE(MonoStyleOf(attr) == dialog) << Hex(attr);
  }
}

// The longest wording that fits whole; each names the size needed, the
// size there is, and Alt-X.
TEST(SmallTerminal, NoticeText) {
  struct Case {
    int width;
    int height;
    std::string notice;
  };
  // One short dimension is enough for a notice, as with 79 x 24. At 12 x 6 the long sentence has
  // more characters than the 72 cells, so the middle wording is used. At 30 x 1 even the shortest,
  // 35 characters, does not fit and is returned anyway.
  const Case cases[] = {
      {60, 20,
       "Torvik needs a terminal of at least 80 x 24; this one is 60 x 20. Press Alt-X to quit."},
      {79, 24,
       "Torvik needs a terminal of at least 80 x 24; this one is 79 x 24. Press Alt-X to quit."},
      {12, 6, "Torvik needs 80 x 24, this is 12 x 6. Alt-X quits."},
      {10, 5, "Needs 80x24, has 10x5. Alt-X quits."},
      {200, 1,
       "Torvik needs a terminal of at least 80 x 24; this one is 200 x 1. Press Alt-X to quit."},
      {30, 1, "Needs 80x24, has 30x1. Alt-X quits."},
      {3, 3, "Needs 80x24, has 3x3. Alt-X quits."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SmallTerminalNotice(c.width, c.height), c.notice) << c.width << " x " << c.height;
  }
  // 10 x 5 is the smallest that keeps all of it.
  EXPECT_EQ(NoticeLines(SmallTerminalNotice(10, 5), 10, 5),
            (std::vector<std::string>{"Needs", "80x24, has", "10x5.", "Alt-X", "quits."}));
  // Heights stay below kFewestRows, so even the widest terminals here are too small. Joining the
  // lines with spaces must give back the notice, which fails if text is cut or a word is split.
  for (int width = 10; width <= 200; width += 7) {
    for (int height = 5; height < kFewestRows; ++height) {
      const std::string notice = SmallTerminalNotice(width, height);
      std::string joined;
      for (const auto& line : NoticeLines(notice, width, height))
        joined += (joined.empty() ? "" : " ") + line;
      EXPECT_EQ(joined, notice) << width << " x " << height;
      EXPECT_NE(notice.find("Alt-X"), std::string::npos);
    }
  }
}

TEST(SmallTerminal, NoticeLinesWrapAndCut) {
  // A fixed text keeps the wrapping cases independent of the notice's wording and minimum size.
  const std::string text = "Torvik needs a terminal of at least 80 x 25; this one is 1 x 1.";
  struct Case {
    int width;
    int height;
    std::vector<std::string> lines;
  };
  // A line may fill its width exactly: "least 80 x 25; this one is 1 x" has 30 characters. A word
  // longer than the width is split, and its rest does not share a line with the next word if both
  // do not fit: "k needs" is 7 wide, over 5. Excess lines are dropped, and a zero height gives
  // none.
  const Case cases[] = {
      {79, 25, {text}},
      {30, 10, {"Torvik needs a terminal of at", "least 80 x 25; this one is 1 x", "1."}},
      {30, 2, {"Torvik needs a terminal of at", "least 80 x 25; this one is 1 x"}},
      {5, 3, {"Torvi", "k", "needs"}},
      {1, 1, {"T"}},
      {0, 0, {}},
      {10, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoticeLines(text, c.width, c.height), c.lines) << c.width << " x " << c.height;
  }
}

TEST(SmallTerminal, EveryLineFitsItsWidth) {
  const std::string text = SmallTerminalNotice(12, 7);
  for (int width = 1; width <= 80; ++width) {
    // The notice has fewer than 100 characters, so 100 rows never cut it, even at width 1.
    for (const auto& line : NoticeLines(text, width, 100)) {
      EXPECT_LE(static_cast<int>(line.size()), width) << "width " << width << ": " << line;
      EXPECT_FALSE(line.empty()) << "width " << width;
    }
  }
}

}  // namespace
}  // namespace tui::ncurses_detail
