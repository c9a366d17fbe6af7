#include "ui/framework/page_history.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(PageHistoryTest, SwitchesAddTheLeftPageOnlyWhenItDiffers) {
  CPageHistory h;
  EXPECT_EQ(h.CurrentPage(), 0);
  h.CommitSwitch(1, false);  // the first switch after start puts page 0 on the history
  h.CommitSwitch(1, false);  // the same page again: no entry
  h.CommitSwitch(5, false);
  h.CommitSwitch(3, true);  // from the back command: no entry
  EXPECT_EQ(h.Entries(), (std::vector<int>{0, 1}));
  EXPECT_EQ(h.CurrentPage(), 3);
}

TEST(PageHistoryTest, BackTakesTheMostRecentEntry) {
  CPageHistory h;
  h.CommitSwitch(1, false);
  h.CommitSwitch(7, false);
  int page = -1;
  ASSERT_TRUE(h.TakeBack(page));
  EXPECT_EQ(page, 1);
  h.CommitSwitch(page, true);
  ASSERT_TRUE(h.TakeBack(page));
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(h.IsEmpty());
  page = 42;
  EXPECT_FALSE(h.TakeBack(page));
  EXPECT_EQ(page, 42);
}

TEST(PageHistoryTest, PrintPageEntryIsDroppedWhenBackCannotShowIt) {
  CPageHistory h;
  h.CommitSwitch(kPrintPage, false);
  h.CommitSwitch(2, false);
  int page = 0;
  ASSERT_TRUE(h.TakeBack(page));
  EXPECT_EQ(page, kPrintPage);
  // Nothing was shown: the entry is gone all the same.
  EXPECT_EQ(h.Entries(), (std::vector<int>{0}));
  EXPECT_EQ(h.CurrentPage(), 2);
}

}  // namespace
}  // namespace ui
