/*
 * Turns the result of MenuReadOf into fixed wording, a short reason and a longer consequence. Both
 * functions return an empty string for ByStartFields, so a caller can take an empty text as
 * nothing to report.
 */
#include "install/boot_reach_text.h"

namespace torvik {

std::string MenuReadText(MenuRead read) {
  switch (read) {
    case MenuRead::ByStartFields: return {};
    case MenuRead::FieldsUnaddressable:
      return "CHS fields not addressable by the BIOS: read by linear start";
    case MenuRead::FieldsElsewhere: return "CHS fields name another sector: read by linear start";
    case MenuRead::BeyondChsReach:
      return "beyond CHS reach: boots only with the BIOS disk extensions";
  }
  // Reached only by a value outside the enumerators. The switch has no default label, which lets a
  // compiler warn about an enumerator added later without a text.
  return {};
}

std::string MenuReadConsequence(MenuRead read) {
  switch (read) {
    case MenuRead::ByStartFields: return {};
    case MenuRead::FieldsUnaddressable:
    case MenuRead::FieldsElsewhere:
      return "The boot menu reads it through the disk extensions (INT 13h 41h/42h), or by the "
             "C/H/S it computes from the linear start where the BIOS has none.";
    case MenuRead::BeyondChsReach:
      return "The boot menu reads it through the disk extensions (INT 13h 41h/42h); where the "
             "BIOS has none, it does not boot.";
  }
  return {};
}

}  // namespace torvik
