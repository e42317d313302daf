/*
 * Turns three typed texts into a disk address, first by syntax and then by range against the given
 * geometry.
 */
#include "disk/chs_triple.h"

#include "disk/field_number.h"

namespace torvik {

ChsCheck CheckChsTriple(const DiskGeometry& geometry, std::string_view cylinder,
                        std::string_view head, std::string_view sector) {
  const FieldNumber c = ParseFieldNumber(cylinder);
  const FieldNumber h = ParseFieldNumber(head);
  const FieldNumber s = ParseFieldNumber(sector);
  if (!c.legal || !h.legal || !s.legal) return {ChsCheckStatus::Illegal, {}};
  // Tested on the 64-bit values, before the narrowing casts below: cylinder 65536 would otherwise
  // become 0 and pass.
  if (c.value < 0 || c.value > geometry.MaxCylinder || h.value < 0 || h.value > geometry.MaxHead ||
      s.value < 1 || s.value > geometry.MaxSector) {
    return {ChsCheckStatus::Range, {}};
  }
  return {ChsCheckStatus::Ok,
          {static_cast<std::uint16_t>(c.value), static_cast<std::uint8_t>(h.value),
           static_cast<std::uint8_t>(s.value)}};
}

}  // namespace torvik
