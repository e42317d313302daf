#pragma once
// A set of 16-bit commands: which commands are enabled, or a group of
// commands to enable or disable together.

#include <bitset>
#include <cstddef>
#include <initializer_list>

#include "tui/event.h"

namespace tui {

class CommandSet {
 public:
  CommandSet() = default;
  CommandSet(std::initializer_list<Command> commands) {
    for (Command c : commands) bits_.set(c);
  }

  // Every command enabled, which is where the application starts from.
  static CommandSet All() {
    CommandSet s;
    s.bits_.set();
    return s;
  }

  void Enable(Command c) { bits_.set(c); }
  void Disable(Command c) { bits_.reset(c); }
  bool Has(Command c) const { return bits_.test(c); }

  void Enable(const CommandSet& other) { bits_ |= other.bits_; }
  void Disable(const CommandSet& other) { bits_ &= ~other.bits_; }
  bool Has(const CommandSet& other) const { return (bits_ & other.bits_) == other.bits_; }

  bool Empty() const { return bits_.none(); }
  bool operator==(const CommandSet&) const = default;

 private:
  std::bitset<65536> bits_;
};

}  // namespace tui
