// Breaking texts into lines, with and without a hanging indent.

#include "tui/static_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tui {
namespace {

TEST(WrapText, BreaksAtBlanksAndHangsTheLinesAfterTheFirst) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    // Blanks put before the lines of a paragraph after its first; they count towards the width.
    int indent;
    std::vector<std::string> lines;
  };
  // In "hanging" the first line has 9 columns, and " boots" would make 15, more than 12. The next
  // line is 4 + 5 = 9, and " only" would make 14, so it breaks again. An indent of 5 in a width of
  // 2 is cut to 1, which leaves one column for text, so that the breaking moves on by a letter per
  // line.
  const Case cases[] = {
      {"fits", "one two", 7, 0, {"one two"}},
      {"at a blank", "one two three", 8, 0, {"one two", "three"}},
      {"a word longer than the width is cut", "abcdefghij", 4, 0, {"abcd", "efgh", "ij"}},
      {"paragraphs", "one\ntwo three", 5, 0, {"one", "two", "three"}},
      {"hanging",
       "  Entry 1 boots only there",
       12,
       4,
       {"  Entry 1", "    boots", "    only", "    there"}},
      {"each paragraph hangs anew", "ab cd\nef gh", 3, 1, {"ab", " cd", "ef", " gh"}},
      // Aligned columns: the blanks at a break vanish on both sides.
      {"runs of blanks", "A  B    17      51", 7, 2, {"A  B", "  17", "  51"}},
      {"a hanging word is cut too", "ab cdefgh", 4, 2, {"ab", "  cd", "  ef", "  gh"}},
      {"an indent as wide as the line keeps a column", "ab cd", 2, 5, {"ab", " c", " d"}},
      {"a first word behind blanks", "  abcdef", 4, 2, {"  ab", "  cd", "  ef"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapText(c.text, c.width, c.indent), c.lines);
  }
}

}  // namespace
}  // namespace tui
