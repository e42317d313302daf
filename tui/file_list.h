#pragma once
// The list of a file dialog: directories shown with a trailing "/", then
// the matching files, then a notice when the folder could not be read.
// Moving onto an entry, and choosing one (Enter on a directory, a double
// click on anything), are reported to the dialog; the notice is no entry.

#include <functional>
#include <vector>

#include "tui/directory_listing.h"
#include "tui/list_box.h"

namespace tui {

class FileList : public ListBox {
 public:
  FileList(Rect bounds, ScrollBar* scrollBar);

  // `notice`: lines of words ('\n' between them) shown below the entries.
  void SetEntries(std::vector<DirectoryEntry> entries, const std::string& notice = {});
  const std::vector<DirectoryEntry>& Entries() const { return entries_; }
  // The entry with the focus, or nullptr when the list is empty.
  const DirectoryEntry* FocusedEntry() const;

  void OnFocusMoved(std::function<void(const DirectoryEntry&)> f) { onFocusMoved_ = std::move(f); }
  void OnChosen(std::function<void(const DirectoryEntry&)> f) { onChosen_ = std::move(f); }

  void HandleEvent(Event& event) override;
  // Getting the focus counts as moving onto the focused entry.
  void CurrentChanged(bool isCurrent) override;

 protected:
  void ItemChosen(int item) override;

 private:
  std::vector<DirectoryEntry> entries_;
  std::function<void(const DirectoryEntry&)> onFocusMoved_;
  std::function<void(const DirectoryEntry&)> onChosen_;
};

// A file system name as CP437 for the screen; characters that CP437 cannot
// show (control characters, bytes that are not UTF-8) become '?'.
std::string ShownName(const std::string& utf8);

}  // namespace tui
