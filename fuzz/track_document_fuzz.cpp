// The reading of the document that apply takes back. Any bytes give either
// a document or the reason it is refused, never both and never a crash; a
// document keeps the limits of the track it describes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script_commands/track_document.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using torvik::fuzz::Require;
  const torvik::DocumentRead read =
      torvik::ReadTrackDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  Require(read.Document.has_value() != !read.Error.empty(), "a document or a reason, not both");
  if (!read.Document) return 0;
  const torvik::TrackDocument& document = *read.Document;
  Require(document.Entries.size() <= torvik::kBootEntryCount, "13 entries at most");
  Require(document.Installed || document.Entries.empty(), "entries only with the boot manager");
  for (const auto& entry : document.Entries) {
    Require(entry.Fields.first.cylinder <= 1023 && entry.Fields.last.cylinder <= 1023,
            "cylinders fit ten bits");
    Require(entry.Fields.first.sector <= 63 && entry.Fields.last.sector <= 63,
            "sectors fit six bits");
  }
  return 0;
}
