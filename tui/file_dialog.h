#pragma once
// Choosing a file name: a name line (with a label and a history), the list
// of the current directory filtered by the pattern in the name, the
// directory shown below, an Open button (the default) and Cancel.
//
// Open (or Enter) takes the name only when it names a file in an existing
// directory. A pattern refilters the list, a directory (or "..") is walked
// into, an empty name is refused; the dialog stays open in each case.

#include <cstdint>
#include <filesystem>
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

  // The full path that the name line stands for (UTF-8).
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
  // Applies the name line: true when it names a file that may be taken.
  bool TakeName();
  void ChangeDirectory(const std::filesystem::path& directory);
  void Refill();
  std::filesystem::path Resolve(const std::string& utf8Name) const;

  InputLine* name_ = nullptr;
  FileList* files_ = nullptr;
  StaticText* directoryText_ = nullptr;
  std::filesystem::path directory_;
  std::string pattern_;  // UTF-8
  std::string accepted_;
};

}  // namespace tui
