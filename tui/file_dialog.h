#pragma once
// Choosing a file name: a name line (with a label and a history), the list
// of the current directory filtered by the pattern in the name, the
// directory shown below, an Open button (the default) and Cancel.
//
// Open (or Enter) takes the name only when it names a file in an existing
// directory. A pattern refilters the list, a directory (or "..") is walked
// into; the dialog stays open in each case. A name that cannot be taken
// (none, a folder that does not exist, a pattern in a folder's part) is
// refused with a message that says why.
//
// A name put into the line from the list or the history is taken as the
// exact bytes it stands for, whatever the screen could show of it; a typed
// name is taken as typed, where a leading "~" or "~/" stands for the home
// folder, and is a pattern only when its last part holds '*' or '?'.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tui/dialog.h"

namespace tui {

class FileList;
class InputLine;
class StaticText;

class FileDialog : public Dialog {
 public:
  // `directory` defaults to the working directory of the process.
  FileDialog(std::string wildcard, std::string title, std::string inputLabel,
             std::uint16_t historyId, std::filesystem::path directory = {});

  // The full path that the name line stands for (the file system's bytes).
  std::string FileName() const;
  const std::filesystem::path& Directory() const { return directory_; }
  const std::string& Pattern() const { return pattern_; }
  FileList* Files() const { return files_; }
  InputLine* NameLine() const { return name_; }

  bool Valid(Command command) override;
  // The record holds the name as typed; once the dialog has accepted a
  // name, GetData gives the full path instead, so that a caller that only
  // keeps the record still finds the file.
  DialogData GetData() const override;

 private:
  // A text of the name line that stands for an exact path.
  struct Pick {
    std::string shown;  // CP437, as the line holds it
    std::string path;
  };

  // Applies the name line: true when it names a file that may be taken.
  bool TakeName();
  bool TakeTyped(const std::string& typed);
  bool Refuse(const std::string& why);
  void ChangeDirectory(const std::filesystem::path& directory);
  void Refill();
  std::filesystem::path Resolve(const std::string& name) const;
  void Show(const std::string& shown, const std::string& path);

  InputLine* name_ = nullptr;
  FileList* files_ = nullptr;
  StaticText* directoryText_ = nullptr;
  std::filesystem::path directory_;
  std::string directoryProblem_;  // why there is no working directory
  std::string pattern_;           // the file system's bytes
  std::optional<Pick> pick_;
  std::string accepted_;
};

// A leading "~" or "~/" of `name` replaced by the home folder ($HOME, else
// the user's entry in the password database), as shells do; other names
// unchanged. Nothing when the home folder is needed but not known.
std::optional<std::string> ExpandHome(const std::string& name);

}  // namespace tui
