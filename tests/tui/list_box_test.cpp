/*
 * Fills string collections and hands them to a list box, then checks what the box reports and
 * draws. The box owns the collection from NewList until DetachList gives it back, and in between
 * it keeps the focused item within its visible rows. A collection must be detached before it is
 * changed and handed over anew, which starts the focus at the top again.
 */
#include "tui/list_box.h"

#include <gtest/gtest.h>

#include <memory>

namespace tui {
namespace {

std::unique_ptr<StringCollection> Items(int n) {
  auto c = std::make_unique<StringCollection>(4, 4);
  for (int i = 0; i < n; ++i) c->Insert("item " + std::to_string(i));
  return c;
}

TEST(StringCollectionTest, GrowsByDeltaOrRefusesWhenDeltaIsZero) {
  StringCollection fixed(2, 0);
  EXPECT_TRUE(fixed.Insert("a"));
  EXPECT_TRUE(fixed.Insert("b"));
  EXPECT_FALSE(fixed.Insert("c"));
  EXPECT_EQ(fixed.Count(), 2u);
  // Room grows from 1 to 5 to 9, enough for six items.
  StringCollection growing(1, 4);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(growing.Insert("x"));
  EXPECT_TRUE(growing.AtRemove(0));
  // Five items are left, so 5 is one past the last index.
  EXPECT_FALSE(growing.AtRemove(5));
  EXPECT_EQ(growing.Count(), 5u);
}

TEST(ListBoxTest, HandingACollectionFocusesItsFirstItem) {
  ListBox list(Rect{0, 0, 20, 3}, 1);
  list.NewList(Items(6));
  list.FocusItem(5);
  EXPECT_EQ(list.Focused(), 5);
  // Three rows ending at item 5 start at item 3.
  EXPECT_EQ(list.TopItem(), 3);

  // The same collection handed back, one item fewer.
  std::unique_ptr<StringCollection> detached = list.DetachList();
  EXPECT_EQ(list.Range(), 0);
  EXPECT_EQ(list.List(), nullptr);
  detached->AtRemove(1);
  list.NewList(std::move(detached));
  EXPECT_EQ(list.Range(), 5);
  EXPECT_EQ(list.Focused(), 0);
  EXPECT_EQ(list.TopItem(), 0);
}

TEST(ListBoxTest, DrawsItemsAfterAMarginAndKeysMoveTheFocus) {
  ScreenBuffer screen;
  CursorState cursor;
  DrawContext context(screen, cursor);
  ListBox list(Rect{0, 0, 8, 2}, 1);
  list.NewList(Items(3));
  for (int i = 0; i < 2; ++i) {
    Event down = Event::FromKey(Key::Down);
    list.HandleEvent(down);
  }
  EXPECT_EQ(list.Focused(), 2);
  list.Draw(context);
  // Rows show items 1 and 2, scrolled to keep the focused one in view.
  EXPECT_EQ(screen.At(0, 0).ch, ' ');
  // The text starts in column 1, and the five characters of "item " put the digit in column 6.
  EXPECT_EQ(screen.At(1, 0).ch, 'i');
  EXPECT_EQ(screen.At(6, 0).ch, '1');
  EXPECT_EQ(screen.At(6, 1).ch, '2');
  EXPECT_NE(screen.At(1, 0).attr, screen.At(1, 1).attr);
}

}  // namespace
}  // namespace tui
