#pragma once
// Which items of the install dialog's left list may become boot entries.
#include <string_view>

namespace torvik {

// An item naming an extended partition, a dummy or an empty slot cannot be
// booted from the menu. The test is on the text as the list shows it
// (case-sensitive, anywhere in the text).
bool MakesNoSenseToMove(std::string_view itemText);

}  // namespace torvik
