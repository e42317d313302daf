#pragma once
// A small writer of pretty-printed JSON: objects, arrays, strings, integers,
// Booleans and null, two blanks of indent per level. The caller nests the
// calls correctly; the writer places the commas, colons and line breaks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvik {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member of the object being written.
  void Key(std::string_view name);
  // UTF-8 text; a byte that begins no valid sequence becomes U+FFFD, so the
  // document stays valid UTF-8 whatever a file name holds.
  void String(std::string_view utf8);
  void Number(std::int64_t value);
  void Unsigned(std::uint64_t value);
  void Bool(bool value);
  void Null();

  // The document so far, ending in a newline once the outermost value is closed.
  const std::string& Text() const { return out_; }

 private:
  struct Level {
    bool isObject;
    bool empty = true;
  };
  void BeforeValue();
  void Open(char bracket, bool isObject);
  void Close(char bracket);
  void NewLine();

  std::string out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

// `utf8` as a quoted JSON string literal.
std::string JsonQuote(std::string_view utf8);

}  // namespace torvik
