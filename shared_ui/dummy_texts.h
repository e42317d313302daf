#pragma once
// The words of the Dummy command, for its message boxes and for the dummy
// command of the command line alike. Texts are code page 437 byte strings.
#include <string>

#include "install/dummy_entry.h"
#include "disk_format/track_layout.h"

namespace torvik {

// Why the plan places nothing: no free slot, or no entry it could cover.
// Empty for a Placed plan.
std::string DummyRefusalText(const DummyPlan& plan, const ProgramSectors& program, int bootEntries);

// The entries a Placed plan leaves outside its span; empty when it covers
// them all.
std::string DummyUnprotectedText(const DummyPlan& plan, const ProgramSectors& program,
                                 int bootEntries);

}  // namespace torvik
