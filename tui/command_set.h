#pragma once
// A set of 16-bit commands: which commands are enabled, or a group of
// commands to enable or disable together.

#include <initializer_list>
#include <vector>

#include "tui/event.h"

namespace tui {

// Sets here are a handful of commands (a group) or all commands but a
// handful (the enabled commands), so a set keeps the few it lists, sorted,
// and whether it holds them or everything else: a copy, which every modal
// run makes, is a few bytes instead of the 8 KiB of a bit per command.
class CommandSet {
 public:
  CommandSet() = default;
  CommandSet(std::initializer_list<Command> commands);

  // Every command enabled, which is where the application starts from.
  static CommandSet All();

  void Enable(Command c);
  void Disable(Command c);
  bool Has(Command c) const;

  void Enable(const CommandSet& other);
  void Disable(const CommandSet& other);
  bool Has(const CommandSet& other) const;

  bool Empty() const { return !allBut_ && listed_.empty(); }
  // Each set has one form: a set listing every command is kept as "all
  // but none", so equal sets compare equal.
  bool operator==(const CommandSet&) const = default;

 private:
  CommandSet(bool allBut, std::vector<Command> listed);
  void Settle();
  static CommandSet Intersection(const CommandSet& a, const CommandSet& b);
  CommandSet Complement() const;

  bool allBut_ = false;          // the set is every command but those listed
  std::vector<Command> listed_;  // sorted, each once
};

}  // namespace tui
