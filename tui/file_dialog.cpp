#include "tui/file_dialog.h"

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
#include "tui/scroll_bar.h"
#include "tui/static_text.h"
#include "tui/wildcard.h"

namespace tui {

namespace fs = std::filesystem;

namespace {
constexpr int kWidth = 60;
constexpr int kHeight = 19;
constexpr int kNameLimit = 255;

std::string TrimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

fs::path Normal(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // "a/b/" normalises to "a/b/"; the listing wants "a/b".
  if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
  return n;
}

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
}  // namespace

FileDialog::FileDialog(std::string wildcard, std::string title, std::string inputLabel,
                       std::uint16_t historyId, fs::path directory)
    : Dialog(Rect{(kScreenWidth - kWidth) / 2, 2, (kScreenWidth + kWidth) / 2, 2 + kHeight},
             std::move(title)) {
  std::error_code ec;
  if (directory.empty()) directory = fs::current_path(ec);
  directory_ = Normal(fs::absolute(directory, ec));

  name_ = Insert(std::make_unique<InputLine>(Rect{3, 3, 44, 4}, kNameLimit));
  Insert(std::make_unique<Label>(Rect{2, 2, 4 + ShownLength(inputLabel), 3}, inputLabel, name_));
  Insert(std::make_unique<History>(Rect{44, 3, 47, 4}, name_, historyId));
  auto* bar = Insert(std::make_unique<ScrollBar>(Rect{44, 6, 45, 16}));
  files_ = Insert(std::make_unique<FileList>(Rect{3, 6, 44, 16}, bar));
  Insert(std::make_unique<Label>(Rect{2, 5, 10, 6}, "~F~iles", files_));
  Insert(std::make_unique<Button>(Rect{47, 3, 58, 5}, "~O~pen", cmOK, bfDefault));
  Insert(std::make_unique<Button>(Rect{47, 6, 58, 8}, "Cancel", cmCancel));
  directoryText_ = Insert(std::make_unique<StaticText>(Rect{3, 17, kWidth - 3, 18}, ""));

  files_->OnFocusMoved([this](const DirectoryEntry& e) {
    if (!e.directory) name_->SetText(ShownName(e.name));
  });
  files_->OnChosen([this](const DirectoryEntry& e) {
    if (e.directory) {
      ChangeDirectory(directory_ / e.name);
    } else {
      name_->SetText(ShownName(e.name));
      PostCommand(cmOK);
    }
  });

  const std::string utf8Wildcard = Cp437ToUtf8(wildcard);
  name_->SetText(std::move(wildcard));
  // A wildcard such as "sub/*.ORG" starts in that directory.
  const fs::path given(utf8Wildcard);
  if (given.has_parent_path() && IsDirectory(Resolve(given.parent_path().string())))
    directory_ = Normal(Resolve(given.parent_path().string()));
  pattern_ = given.filename().string();
  if (pattern_.empty()) pattern_ = "*";
  Refill();
  name_->Focus();
}

fs::path FileDialog::Resolve(const std::string& utf8Name) const {
  fs::path p(utf8Name);
  return Normal(p.is_absolute() ? p : directory_ / p);
}

std::string FileDialog::FileName() const {
  if (!accepted_.empty()) return accepted_;
  const std::string typed = TrimBlanks(Cp437ToUtf8(name_->Text()));
  return typed.empty() ? directory_.string() : Resolve(typed).string();
}

DialogData FileDialog::GetData() const {
  if (!accepted_.empty()) return {accepted_};
  return Dialog::GetData();
}

void FileDialog::Refill() {
  files_->SetEntries(ListDirectory(directory_, pattern_));
  std::string shown = ShownName(directory_.string());
  const std::size_t room = static_cast<std::size_t>(kWidth - 6);
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - room + 3);
  directoryText_->SetText(shown);
}

void FileDialog::ChangeDirectory(const fs::path& directory) {
  directory_ = Normal(directory);
  Refill();
  name_->SetText(Utf8ToCp437(pattern_).value_or("*"));
}

bool FileDialog::TakeName() {
  const std::string typed = TrimBlanks(Cp437ToUtf8(name_->Text()));
  Application* app = Application::Current();
  auto refuse = [&] {
    if (app != nullptr) app->Bell();
    return false;
  };
  if (typed.empty()) return refuse();
  const fs::path target = Resolve(typed);
  const std::string last = fs::path(typed).filename().string();
  if (HasWildcard(last)) {
    const fs::path where = Resolve(fs::path(typed).parent_path().string());
    if (!IsDirectory(where)) return refuse();
    pattern_ = last;
    ChangeDirectory(where);
    return false;
  }
  if (IsDirectory(target)) {
    ChangeDirectory(target);
    return false;
  }
  if (typed.back() == '/' || !IsDirectory(target.parent_path())) return refuse();
  accepted_ = target.string();
  return true;
}

bool FileDialog::Valid(Command command) {
  if (command == cmCancel || command == cmValid) return true;
  accepted_.clear();
  return TakeName();
}

}  // namespace tui
