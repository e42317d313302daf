/*
 * Builds a JSON document in one string as the calls come in. Each value first passes BeforeValue,
 * which either completes a key or, in an array, places the comma and line break; Key does the same
 * for object members. `levels_` holds one record per open bracket and gives both the indent and
 * the need for a comma. Wrong nesting is caught by assertions alone, so a build with NDEBUG does
 * not check it.
 */
#include "app/json_writer.h"

#include <cassert>

#include "tui/utf8.h"

namespace torvik {
namespace {

// A complete, shortest-form UTF-8 sequence of `length` bytes at `text`,
// no surrogate and nothing past U+10FFFF.
bool IsWellFormed(std::string_view text, std::size_t length) {
  // A length of 1 is good only for ASCII; a stray continuation byte fails here.
  if (length == 1) return static_cast<unsigned char>(text[0]) < 0x80;
  if (text.size() < length) return false;
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t c = static_cast<unsigned char>(text[0]) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // `shortest` is indexed by length, so C0 80, which decodes to 0, is refused as below 0x80.
  return c >= shortest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::string JsonQuote(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  while (!utf8.empty()) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = tui::Utf8SequenceLength(lead);
    if (!IsWellFormed(utf8, length)) {
      out += "\xEF\xBF\xBD";  // U+FFFD for the one bad byte; the rest is read anew
      utf8.remove_prefix(1);
      continue;
    }
    if (lead == '"' || lead == '\\') {
      out += '\\';
      out += static_cast<char>(lead);
    } else if (lead < 0x20 || lead == 0x7F) {
      out += "\\u00";
      out += kHex[lead >> 4];
      out += kHex[lead & 15];
    } else {
      out.append(utf8.substr(0, length));
    }
    utf8.remove_prefix(length);
  }
  out += '"';
  return out;
}

void JsonWriter::NewLine() {
  out_ += '\n';
  out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  assert(!levels_.back().isObject && "a member of an object needs its Key first");
  if (!levels_.back().empty) out_ += ',';
  levels_.back().empty = false;
  NewLine();
}

void JsonWriter::Open(char bracket, bool isObject) {
  BeforeValue();
  out_ += bracket;
  // Pushed after BeforeValue, so that the comma and indent belong to the enclosing level.
  levels_.push_back(Level{isObject});
}

void JsonWriter::Close(char bracket) {
  assert(!levels_.empty() && !afterKey_);
  const bool empty = levels_.back().empty;
  // Popped before the line break, so the bracket lines up with the line that opened it; an empty
  // container closes on the same line.
  levels_.pop_back();
  if (!empty) NewLine();
  out_ += bracket;
  if (levels_.empty()) out_ += '\n';
}

void JsonWriter::BeginObject() { Open('{', true); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('[', false); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
  assert(!levels_.empty() && levels_.back().isObject && !afterKey_);
  if (!levels_.back().empty) out_ += ',';
  levels_.back().empty = false;
  NewLine();
  out_ += JsonQuote(name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  out_ += JsonQuote(utf8);
}

void JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Unsigned(std::uint64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

}  // namespace torvik
