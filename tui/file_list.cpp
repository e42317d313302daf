/*
 * Keeps a list of directory entries in step with the rows shown and reports focus moves and
 * choices through two callbacks. Rows 0 to entries_.size() - 1 match entries_ index for index, and
 * notice lines take the rows after them, so a row number past the entries yields no entry.
 * SetEntries replaces both sides together, and HandleEvent compares the focus before and after the
 * base class has acted to decide whether to report.
 */
#include "tui/file_list.h"

#include <algorithm>
#include <memory>

#include "tui/cp437.h"
#include "tui/utf8.h"

namespace tui {

std::string ShownName(const std::string& utf8) {
  if (std::optional<std::string> whole = Utf8ToCp437(utf8)) return *whole;
  std::string shown;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = Utf8SequenceLength(lead);
    // A sequence that does not convert to exactly one byte costs one '?', and the loop moves on by
    // its whole length.
    std::optional<std::string> one = Utf8ToCp437(std::string_view(utf8).substr(i, n));
    shown += (one && one->size() == 1) ? *one : std::string("?");
    i += n;
  }
  return shown;
}

FileList::FileList(Rect bounds, ScrollBar* scrollBar) : ListBox(bounds, 1, scrollBar) {}

void FileList::SetEntries(std::vector<DirectoryEntry> entries, const std::string& notice) {
  entries_ = std::move(entries);
  auto texts = std::make_unique<StringCollection>(entries_.size() + 2, 16);
  for (const DirectoryEntry& e : entries_)
    texts->Insert(ShownName(e.name) + (e.directory ? "/" : ""));
  // The notice is a line or two of words, below the entries.
  for (std::size_t start = 0; start < notice.size();) {
    // Without a further newline, find gives npos and min turns it into the end: "a\nb" gives "a",
    // then "b" from start 2, and start 4 ends the loop.
    const std::size_t end = std::min(notice.find('\n', start), notice.size());
    texts->Insert(notice.substr(start, end - start));
    start = end + 1;
  }
  NewList(std::move(texts));
}

const DirectoryEntry* FileList::FocusedEntry() const {
  if (Focused() < 0 || Focused() >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(Focused())];
}

void FileList::HandleEvent(Event& event) {
  if (event.kind == EventKind::Key && event.key.key == Key::Enter) {
    // Enter walks into a directory; on a file it is left to the dialog,
    // whose default button takes the name.
    if (const DirectoryEntry* e = FocusedEntry(); e != nullptr && e->directory) {
      event.Clear();
      if (onChosen_) onChosen_(*e);
    }
    return;
  }
  const int before = Focused();
  // Noted now because the base class clears the events it handles; a press is reported even when
  // the focus stays where it was.
  const bool wasEvent = event.kind != EventKind::Nothing;
  const bool press = event.kind == EventKind::Mouse && event.mouse.action == MouseAction::Press;
  ListBox::HandleEvent(event);
  if (wasEvent && (Focused() != before || press) && onFocusMoved_)
    if (const DirectoryEntry* e = FocusedEntry()) onFocusMoved_(*e);
}

void FileList::CurrentChanged(bool isCurrent) {
  if (!isCurrent || !onFocusMoved_) return;
  if (const DirectoryEntry* e = FocusedEntry()) onFocusMoved_(*e);
}

void FileList::ItemChosen(int item) {
  if (item < 0 || item >= static_cast<int>(entries_.size())) return;
  // A copy stays valid if the callback replaces entries_ through SetEntries.
  const DirectoryEntry entry = entries_[static_cast<std::size_t>(item)];
  if (onChosen_) onChosen_(entry);
}

}  // namespace tui
