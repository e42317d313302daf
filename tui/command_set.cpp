/*
 * Commands are kept as a sorted list plus a flag that says whether the list names the members or
 * the exceptions. Intersection works directly on the lists; enabling, disabling and the subset
 * test are built from it and Complement. Both constructors that take commands end in Settle, which
 * gives each set the single form that the defaulted equality needs.
 */
#include "tui/command_set.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace tui {
namespace {

using List = std::vector<Command>;

// 65535 + 1 = 65536, a count that Command itself cannot hold, hence the wider type.
constexpr std::size_t kEveryCommand = std::size_t{std::numeric_limits<Command>::max()} + 1;

List Union(const List& a, const List& b) {
  List out;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

List Intersect(const List& a, const List& b) {
  List out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

List Difference(const List& a, const List& b) {
  List out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace

CommandSet::CommandSet(std::initializer_list<Command> commands) : listed_(commands) {
  std::sort(listed_.begin(), listed_.end());
  listed_.erase(std::unique(listed_.begin(), listed_.end()), listed_.end());
  Settle();
}

// The list must arrive sorted and without duplicates, as only its length is checked here; the
// three list operations above keep both properties when their inputs have them.
CommandSet::CommandSet(bool allBut, List listed) : allBut_(allBut), listed_(std::move(listed)) {
  Settle();
}

CommandSet CommandSet::All() { return CommandSet(true, {}); }

void CommandSet::Settle() {
  // With every command listed, an empty list and the opposite flag say the same: "all but all"
  // becomes the empty set.
  if (listed_.size() == kEveryCommand) {
    listed_.clear();
    allBut_ = !allBut_;
  }
}

bool CommandSet::Has(Command c) const {
  // For "all but {4}", Has(4) is true != true, so false, and Has(5) is false != true, so true.
  return std::binary_search(listed_.begin(), listed_.end(), c) != allBut_;
}

void CommandSet::Enable(Command c) { Enable(CommandSet{c}); }

void CommandSet::Disable(Command c) { Disable(CommandSet{c}); }

// With A and B the listed commands of two sets and ~ "all but":
// A & B, A & ~B = A - B, ~A & B = B - A, ~A & ~B = ~(A + B).
CommandSet CommandSet::Intersection(const CommandSet& a, const CommandSet& b) {
  if (!a.allBut_ && !b.allBut_) return CommandSet(false, Intersect(a.listed_, b.listed_));
  if (!a.allBut_) return CommandSet(false, Difference(a.listed_, b.listed_));
  if (!b.allBut_) return CommandSet(false, Difference(b.listed_, a.listed_));
  return CommandSet(true, Union(a.listed_, b.listed_));
}

CommandSet CommandSet::Complement() const { return CommandSet(!allBut_, listed_); }

// This or other = not (not this and not other).
void CommandSet::Enable(const CommandSet& other) {
  *this = Intersection(Complement(), other.Complement()).Complement();
}

void CommandSet::Disable(const CommandSet& other) {
  *this = Intersection(*this, other.Complement());
}

bool CommandSet::Has(const CommandSet& other) const {
  // Holds when nothing of other is left after this set is taken away, so an empty other gives
  // true.
  CommandSet missing = other;
  missing.Disable(*this);
  return missing.Empty();
}

}  // namespace tui
