/*
 * Compares the text that EditCheckReport builds from given facts with the whole expected wording,
 * without running the application.
 */
#include "install/ui/edit_check_report.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

TEST(EditCheckReport, SaysWhatOkStoresWhatItMeetsAndWhatLooksWrong) {
  using T = EntryRef::Table;
  PositionsCheck typed;
  typed.Typed = EntryPositions{};
  typed.Bounds = {63, 1008};
  // Typed stays unset here, and that is what selects the words "Positions unchanged" and "keeps"
  // instead of "stores".
  PositionsCheck kept;
  kept.Bounds = {16'450'560, 4'096'000};
  PositionsCheck reversed;
  reversed.Status = PositionsStatus::LastBeforeFirst;
  reversed.Typed = EntryPositions{};
  // A last position before the first gives a negative count, which wraps as an unsigned number:
  // -256 becomes 0xFFFFFF00. The expected text leaves the count out.
  reversed.Bounds = {5000, 0xFFFFFF00};
  struct Case {
    EditCheckFacts facts;
    std::string text;
  };
  const Case cases[] = {
      {{typed, {}, true},
       "Ok stores first sector 63, 1008 sectors (504 KB). No other entry overlaps."},
      {{typed, {{T::BootEntries, 2}}, true},
       "Ok stores first sector 63, 1008 sectors (504 KB). Overlaps entry 2."},
      {{typed, {{T::BootEntries, 2}, {T::BootEntries, 5}, {T::PartitionTable, 1}}, true},
       "Ok stores first sector 63, 1008 sectors (504 KB). Overlaps entry 2, entry 5 and "
       "Boottable slot 1."},
      {{kept, {}, false},
       "Positions unchanged: Ok keeps first sector 16450560, 4096000 sectors (2048000 KB). No "
       "other entry overlaps. The entry's stored first sector and count disagree with its "
       "cylinder, head and sector fields."},
      {{reversed, {}, true},
       "First sector 5000. The last position lies before the first one: Ok would store nothing."},
  };
  for (const Case& c : cases) EXPECT_EQ(EditCheckReport(c.facts), c.text);
}

}  // namespace
}  // namespace torvik
