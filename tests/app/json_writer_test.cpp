/*
 * Checks the JSON text output against exact strings: first the quoting of single strings, then the
 * layout of nested containers.
 */
#include "app/json_writer.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

TEST(JsonWriter, QuotesEscapesAndRepairsText) {
  struct Case {
    std::string input;
    std::string quoted;
  };
  // Each byte that is not part of valid UTF-8 becomes one U+FFFD, so the cut E2 95 gives two and
  // the surrogate ED A0 80 three. The NUL case passes its length, 6, because the string would
  // otherwise end at the NUL.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\nnl\x01\x7F", "\"tab\\u0009here\\u000anl\\u0001\\u007f\""},
      {"\u00DC \u2550 \U0001F600", "\"\u00DC \u2550 \U0001F600\""},
      {"bad\xFF"
       "byte",
       "\"bad\uFFFDbyte\""},
      {"cut \xE2\x95", "\"cut \uFFFD\uFFFD\""},
      {"overlong \xC0\xAF", "\"overlong \uFFFD\uFFFD\""},
      {"surrogate \xED\xA0\x80", "\"surrogate \uFFFD\uFFFD\uFFFD\""},
      {std::string("nul\0in", 6), "\"nul\\u0000in\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonQuote(c.input), c.quoted) << c.input;
  }
}

// An empty object or array closes on its own line, and the outermost end adds a newline.
TEST(JsonWriter, NestsWithCommasAndIndent) {
  JsonWriter json;
  json.BeginObject();
  json.Key("n");
  json.Number(-5);
  json.Key("list");
  json.BeginArray();
  json.Bool(true);
  json.Null();
  json.BeginObject();
  json.EndObject();
  json.EndArray();
  json.Key("empty");
  json.BeginArray();
  json.EndArray();
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\n"
            "  \"n\": -5,\n"
            "  \"list\": [\n"
            "    true,\n"
            "    null,\n"
            "    {}\n"
            "  ],\n"
            "  \"empty\": []\n"
            "}\n");
}

}  // namespace
}  // namespace torvik
