/*
 * Searches an item's text for three words, any of which bars the move.
 */
#include "install/ui/install_items.h"

namespace torvik {

bool MakesNoSenseToMove(std::string_view itemText) {
  for (std::string_view refused : {"EXTENDED", "DUMMY", "unused"}) {
    if (itemText.find(refused) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace torvik
