/*
 * Lets the user take a file by typing or from a list, keeping the CP437 text on the name line
 * apart from the path bytes behind it. A pick joins the two and counts only while the line still
 * shows its text. On Open, Valid clears the accepted path and calls TakeName, which accepts a
 * path, refuses with a message, or moves to another folder or pattern and keeps the dialog open.
 * Refill lists from directory_ and pattern_, so both must be set before it runs.
 */
#include "tui/file_dialog.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <system_error>

#include "tui/application.h"
#include "tui/button.h"
#include "tui/commands.h"
#include "tui/cp437.h"
#include "tui/file_list.h"
#include "tui/history.h"
#include "tui/hot_text.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/message_box.h"
#include "tui/scroll_bar.h"
#include "tui/shown_path.h"
#include "tui/static_text.h"
#include "tui/wildcard.h"

namespace tui {

namespace fs = std::filesystem;

namespace {
constexpr int kWidth = 60;
constexpr int kHeight = 19;
// Room for a full path, as the history gives it back.
constexpr int kNameLimit = 4095;

// Works on the text alone: ".." removes the part before it without asking the file system whether
// that part is a link.
fs::path Normal(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // "a/b/" normalises to "a/b/"; the listing wants "a/b".
  if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
  return n;
}

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  // An error, such as a missing path, counts as not being a directory.
  return fs::is_directory(p, ec);
}

bool OnlyBlanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
}  // namespace

std::optional<std::string> ExpandHome(const std::string& name) {
  // "~" and "~/a" are expanded; "~x/a" is returned unchanged.
  if (name.empty() || name[0] != '~' || (name.size() > 1 && name[1] != '/')) return name;
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid());
             user != nullptr && user->pw_dir != nullptr) {
    home = user->pw_dir;
  }
  if (home.empty()) return std::nullopt;
  // The slash stays with the rest: "~/a" with the home "/h" gives "/h/a".
  return home + name.substr(1);
}

FileDialog::FileDialog(std::string wildcard, std::string title, std::string inputLabel,
                       std::uint16_t historyId, fs::path directory)
    : Dialog(Rect{(kScreenWidth - kWidth) / 2, 2, (kScreenWidth + kWidth) / 2, 2 + kHeight},
             std::move(title)) {
  std::error_code ec;
  if (directory.empty()) {
    // On failure the path stays empty, and so does directory_, which Refill and TakeTyped treat as
    // having no folder.
    directory = fs::current_path(ec);
    if (ec) directoryProblem_ = "the working folder is gone: " + ec.message();
  }
  if (!directory.empty()) directory_ = Normal(fs::absolute(directory, ec));

  // Order matters: the label and the history take a pointer to the name line, and the file list
  // one to its scroll bar, so those come first.
  name_ = Insert(std::make_unique<InputLine>(Rect{3, 3, 44, 4}, kNameLimit));
  Insert(std::make_unique<Label>(Rect{2, 2, 4 + ShownLength(inputLabel), 3}, inputLabel, name_));
  auto* history = Insert(std::make_unique<History>(Rect{44, 3, 47, 4}, name_, historyId));
  auto* bar = Insert(std::make_unique<ScrollBar>(Rect{44, 6, 45, 16}));
  files_ = Insert(std::make_unique<FileList>(Rect{3, 6, 44, 16}, bar));
  Insert(std::make_unique<Label>(Rect{2, 5, 10, 6}, "~F~iles", files_));
  Insert(std::make_unique<Button>(Rect{47, 3, 58, 5}, "~O~pen", cmOK, bfDefault));
  Insert(std::make_unique<Button>(Rect{47, 6, 58, 8}, "Cancel", cmCancel));
  directoryText_ = Insert(std::make_unique<StaticText>(Rect{3, 17, kWidth - 3, 18}, ""));

  files_->OnFocusMoved([this](const DirectoryEntry& e) {
    // Moving over a folder leaves the line alone, which keeps a typed name or pattern.
    if (!e.directory) Show(ShownName(e.name), (directory_ / e.name).string());
  });
  files_->OnChosen([this](const DirectoryEntry& e) {
    if (e.directory) {
      ChangeDirectory(directory_ / e.name);
    } else {
      // The line may have been edited since the focus moved; setting it with its pick again lets
      // TakeName accept the exact path when cmOK arrives.
      Show(ShownName(e.name), (directory_ / e.name).string());
      PostCommand(cmOK);
    }
  });
  // The history keeps the file taken, by its full path.
  history->OnTaken([this](const HistoryItem& item) { pick_ = Pick{item.text, item.value}; });
  history->RecordWith([this]() -> std::optional<HistoryItem> {
    if (accepted_.empty()) return std::nullopt;
    return HistoryItem{ShownName(accepted_), accepted_};
  });

  // Converted before the next line moves the string away.
  const std::string utf8Wildcard = Cp437ToUtf8(wildcard);
  name_->SetText(std::move(wildcard));
  // A wildcard such as "sub/*.ORG" starts in that directory.
  const fs::path given(utf8Wildcard);
  // If the parent is not a directory the starting folder stays, but the last part still becomes
  // the pattern.
  if (given.has_parent_path() && IsDirectory(Resolve(given.parent_path().string())))
    directory_ = Normal(Resolve(given.parent_path().string()));
  pattern_ = given.filename().string();
  if (pattern_.empty()) pattern_ = "*";
  Refill();
  name_->Focus();
}

void FileDialog::Show(const std::string& shown, const std::string& path) {
  name_->SetText(shown);
  // Must hold the very text put into the line, since comparing the two is how an edited line is
  // told from a picked one.
  pick_ = Pick{shown, path};
}

fs::path FileDialog::Resolve(const std::string& name) const {
  fs::path p(name);
  // Relative names start from the folder shown, not from the working directory of the process.
  return Normal(p.is_absolute() ? p : directory_ / p);
}

std::string FileDialog::FileName() const {
  // The accepted path comes first, then a pick that still matches the line, then the typed text.
  // Blanks alone stand for the folder, and a "~" without a known home is kept literally, as no
  // error can be reported from here.
  if (!accepted_.empty()) return accepted_;
  if (pick_ && pick_->shown == name_->Text()) return pick_->path;
  const std::string typed = Cp437ToUtf8(name_->Text());
  return OnlyBlanks(typed) ? directory_.string()
                           : Resolve(ExpandHome(typed).value_or(typed)).string();
}

DialogData FileDialog::GetData() const {
  if (!accepted_.empty()) return {accepted_};
  return Dialog::GetData();
}

void FileDialog::Refill() {
  if (directory_.empty()) {
    files_->SetEntries({}, "cannot read this folder");
    directoryText_->SetText(directoryProblem_);
    return;
  }
  DirectoryListing listing = ListDirectory(directory_, pattern_);
  files_->SetEntries(
      std::move(listing.entries),
      listing.error.empty() ? std::string() : "cannot read this folder:\n" + listing.error);
  // kWidth - 6 = 54 columns, the width the constructor gives directoryText_ (from 3 to 57).
  directoryText_->SetText(
      FittedFromTheEnd(ShownName(directory_.string()), static_cast<std::size_t>(kWidth - 6)));
}

void FileDialog::ChangeDirectory(const fs::path& directory) {
  directory_ = Normal(directory);
  directoryProblem_.clear();
  // The picked path belongs to the folder being left.
  pick_.reset();
  Refill();
  // A pattern that CP437 cannot spell shows as "*", while pattern_ keeps its bytes.
  name_->SetText(Utf8ToCp437(pattern_).value_or("*"));
}

bool FileDialog::Refuse(const std::string& why) {
  MessageBox(why, mfError | mfOKButton);
  name_->Focus();
  // Selected whole, so that typing replaces what was refused.
  name_->SetText(name_->Text());
  // The constant result lets callers report and reject in one return statement.
  return false;
}

bool FileDialog::TakeName() {
  // A folder that went away since it was listed shows so now.
  if (!directory_.empty() && !IsDirectory(directory_)) Refill();
  // A pick skips the checks on typed names, so a listed file with '*' in its name is taken as a
  // file and not as a pattern.
  if (pick_ && pick_->shown == name_->Text()) {
    accepted_ = pick_->path;
    return true;
  }
  return TakeTyped(Cp437ToUtf8(name_->Text()));
}

bool FileDialog::TakeTyped(const std::string& typed) {
  const std::string& shownTyped = name_->Text();
  if (OnlyBlanks(typed)) return Refuse("Type a file name, or choose a file in the list.");
  const std::optional<std::string> expanded = ExpandHome(typed);
  if (!expanded) return Refuse("Cannot take " + shownTyped + ": the home folder is not known.");
  const fs::path name(*expanded);
  const fs::path folderPart = name.parent_path();
  if (HasWildcard(folderPart.string()))
    return Refuse("A '*' or '?' may stand only in the last part of a name: " + shownTyped + ".");

  // The folder the name lies in, as the kernel resolves it.
  std::error_code ec;
  const fs::path folderGiven = name.is_absolute() ? folderPart : directory_ / folderPart;
  if (!name.is_absolute() && directory_.empty())
    return Refuse("Cannot take " + shownTyped + ": " + directoryProblem_ + ".");
  // canonical needs an existing path, so a missing folder fails here with the system's reason.
  const fs::path folder = fs::canonical(folderGiven.empty() ? fs::path("/") : folderGiven, ec);
  if (ec)
    return Refuse("Cannot take " + shownTyped + ": " + ShownPath(Normal(folderGiven).string()) +
                  ": " + ec.message() + ".");
  // canonical also accepts a plain file, as when "notes.txt/x" is typed and notes.txt is a file.
  if (!IsDirectory(folder))
    return Refuse("Cannot take " + shownTyped + ": " + ShownPath(folder.string()) +
                  " is not a folder.");

  const std::string last = name.filename().string();
  if (HasWildcard(last)) {
    // Set before ChangeDirectory, which lists with it and writes it into the line.
    pattern_ = last;
    ChangeDirectory(folder);
    return false;
  }
  if (last.empty() || last == "." || last == ".." || IsDirectory(folder / last)) {
    // A trailing slash leaves last empty, and folder is then the one meant. Since folder holds no
    // links any more, dropping a part for ".." gives the real parent: "/a/b" becomes "/a".
    ChangeDirectory(last.empty() ? folder : folder / last);
    return false;
  }
  // Only the folder has to exist; the file may be new.
  accepted_ = (folder / last).string();
  return true;
}

bool FileDialog::Valid(Command command) {
  // cmValid is asked before the run, when no name has been chosen yet, and Cancel needs none.
  if (command == cmCancel || command == cmValid) return true;
  // FileName and GetData prefer accepted_ to the line, so an earlier path must not outlive a
  // refused attempt.
  accepted_.clear();
  return TakeName();
}

}  // namespace tui
