/*
 * Checks layout arithmetic on plain numbers, strings and a menu built in the test, so no window or
 * font is needed and results can be compared exactly. A BarRect is left, top, right, bottom, and
 * its right edge no longer belongs to it, which lets neighbouring tabs share an edge value.
 */
#include "ui/framework/bar_layout.h"

#include <gtest/gtest.h>

#include "ui/framework/dialog_bar_layout.h"

namespace ui {
namespace {

// Empty parts between or after bars count as items, but an empty string gives none. Parts beyond
// the limit are dropped, not joined to the last one.
TEST(BarLayoutTest, SplitsAtBarsWithinTheLimit) {
  EXPECT_EQ(SplitBarItems("Brutto|Netto", 30), (std::vector<std::string>{"Brutto", "Netto"}));
  EXPECT_TRUE(SplitBarItems("", 30).empty());
  EXPECT_EQ(SplitBarItems("a||b|", 30), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitBarItems("a|b|c|d", 3), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(BarLayoutTest, TabsAtTheBottomFromTheLeft) {
  TabLayoutInput in;
  in.client = {0, 0, 300, 30};
  in.textWidths = {40, 50, 30};
  in.textHeight = 15;
  const std::vector<BarRect> r = LayoutTabs(in);
  ASSERT_EQ(r.size(), 3u);
  // The row starts at a margin of 20 and each tab is its text plus 20 wide: 20 + 40 + 20 = 80,
  // then 80 + 50 + 20 = 150, then 150 + 30 + 20 = 200. The height is 15 + 7 = 22, ending one pixel
  // above the client's bottom.
  EXPECT_EQ(r[0], (BarRect{20, 7, 80, 29}));
  EXPECT_EQ(r[1], (BarRect{80, 7, 150, 29}));
  EXPECT_EQ(r[2], (BarRect{150, 7, 200, 29}));
}

TEST(BarLayoutTest, FlatTabsAtTheTopStartAtTheEdge) {
  TabLayoutInput in;
  in.client = {0, 0, 300, 20};
  in.textWidths = {40};
  in.textHeight = 15;
  in.flat = true;
  in.options = 0;
  EXPECT_EQ(LayoutTabs(in)[0], (BarRect{0, 0, 60, 20}));  // 15 + 9 cut to the client
}

// The margin of 20 is now on the right: the first tab ends at 300 - 20 = 280 and starts at 280 -
// 60 = 220, where the second one ends. Results keep the order of the input, so index 0 is the
// rightmost tab.
TEST(BarLayoutTest, RightAlignedTabsRunLeftward) {
  TabLayoutInput in;
  in.client = {0, 0, 300, 30};
  in.textWidths = {40, 50};
  in.textHeight = 15;
  in.options = kTabOnBottom | kTabRightAligned;
  const std::vector<BarRect> r = LayoutTabs(in);
  EXPECT_EQ(r[0], (BarRect{220, 7, 280, 29}));
  EXPECT_EQ(r[1], (BarRect{150, 7, 220, 29}));
}

TEST(BarLayoutTest, HiddenTabTakesNoRoomAndIsNeverHit) {
  TabLayoutInput in;
  in.client = {0, 0, 300, 30};
  in.textWidths = {40, 50, 30};
  // One flag per tab. The hidden tab keeps its index with an empty rectangle, so a hit on the
  // third tab still returns 2; the other tests leave the list empty and get all tabs.
  in.visible = {1, 0, 1};
  in.textHeight = 15;
  const std::vector<BarRect> r = LayoutTabs(in);
  EXPECT_TRUE(r[1].IsEmpty());
  EXPECT_EQ(r[2], (BarRect{80, 7, 130, 29}));
  EXPECT_EQ(HitTestRects(r, 85, 20), 2) << "where the hidden tab would be";
  EXPECT_EQ(HitTestRects(r, 140, 20), -1) << "where the third tab was";
  EXPECT_EQ(HitTestRects(r, 10, 20), -1) << "margin";
  EXPECT_EQ(HitTestRects(r, 20, 7), 0) << "top left corner";
  EXPECT_EQ(HitTestRects(r, 80, 7), 2) << "shared edge belongs to the right tab";
}

TEST(BarLayoutTest, ButtonTextsLoseTheirBoldTag) {
  const std::vector<BarButtonText> b = ParseBarButtons("Drucken|<b>Senden|Zoom");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].text, "Drucken");
  EXPECT_FALSE(b[0].bold);
  EXPECT_EQ(b[1].text, "Senden");
  EXPECT_TRUE(b[1].bold);
  EXPECT_FALSE(b[2].bold);
  // Builds "0|1|...|24", 25 buttons, of which the first 20 are kept.
  std::string many;
  for (int i = 0; i < 25; ++i) many += (i ? "|" : "") + std::to_string(i);
  EXPECT_EQ(ParseBarButtons(many).size(), 20u);
}

// Each button is its text plus 20 wide, and the one flagged 1 gets 16 more: 20 + 20 + 16 = 56. One
// pixel separates them, so the second runs from 51 to 107. Alignment 2 shifts both by 92, which
// puts the last edge at 199, one short of the client's.
TEST(BarLayoutTest, ButtonsSideBySideAndPushedRight) {
  const BarRect client{0, 0, 200, 24};
  const std::vector<BarRect> left = LayoutBarButtons(client, {30, 20}, {0, 1}, 5, 0);
  EXPECT_EQ(left[0], (BarRect{0, 0, 50, 24}));
  EXPECT_EQ(left[1], (BarRect{51, 0, 107, 24}));
  const std::vector<BarRect> right = LayoutBarButtons(client, {30, 20}, {0, 1}, 5, 2);
  EXPECT_EQ(right[0], (BarRect{92, 0, 142, 24}));
  EXPECT_EQ(right[1], (BarRect{143, 0, 199, 24}));
  // Too wide for the client: alignment 2 moves nothing.
  const std::vector<BarRect> wide = LayoutBarButtons(client, {300}, {0}, 5, 2);
  EXPECT_EQ(wide[0].left, 0);
}

// The row takes the larger of an icon part and a text part, and the two cases let a different one
// win: the text with 24 against 19, then the icon with 28 against 22.
TEST(BarLayoutTest, ListRowHeights) {
  EXPECT_EQ(ListIconSize(80), 16);
  EXPECT_EQ(ListIconSize(90), 16);
  EXPECT_EQ(ListIconSize(100), 20);
  EXPECT_EQ(ListIconSize(110), 24);
  // max(max(15, 16) + 3, 6 + 15 + 3 + 0)
  EXPECT_EQ(ListRowHeightFor(90, 15, 0, 6), 24);
  // max(max(17, 24) + 4, 0 + 17 + 4 + 1)
  EXPECT_EQ(ListRowHeightFor(110, 17, 1, 0), 28);
}

// In a grey all channels are equal, so the luminance is the channel value itself, and the last two
// cases sit on either side of the limit.
TEST(BarLayoutTest, FlatTabTextByLuminance) {
  EXPECT_EQ(FlatTabTextOn(0x000000), 0xFFFFFFu);
  EXPECT_EQ(FlatTabTextOn(0xFFFFFF), 0x141414u);
  EXPECT_EQ(FlatTabTextOn(0x969696), 0xFFFFFFu);  // luminance 150
  EXPECT_EQ(FlatTabTextOn(0x979797), 0x141414u);  // luminance 151
}

// The logo stands on the bottom margin: 400 - 15 = 385, less its height 50 gives 335. Across,
// centring gives (200 - 100) / 2 = 50 and right alignment 200 - 15 - 100 = 85. With a width of 20
// the room would be 20 - 30, so the width becomes 0 and not negative.
TEST(DialogBarLayoutTest, LogoPlacement) {
  struct Case {
    int cw, ch, bw, bh, align;
    BarRect expected;
  } cases[] = {
      {200, 400, 100, 50, 1, {50, 335, 150, 385}},
      {200, 400, 100, 50, 0, {15, 335, 115, 385}},
      {200, 400, 100, 50, 2, {85, 335, 185, 385}},
      {110, 400, 100, 50, 1, {15, 335, 95, 385}},  // squeezed to 110 - 30
      {110, 400, 100, 50, 2, {15, 335, 95, 385}},
      {20, 400, 100, 50, 2, {5, 335, 5, 385}},  // no room at all: empty
      {200, 40, 100, 50, 1, {50, 0, 150, 25}},  // height cut to 40 - 15
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogBarLogoRect(c.cw, c.ch, c.bw, c.bh, c.align, 15, 15, 30), c.expected)
        << c.cw << "x" << c.ch << " align " << c.align;
  }
}

// With true, 70 and 100 both come off the total: 500 leaves 330, enough for the 200 wanted, 300
// leaves only 130, and 50 would leave less than nothing and gives 0. The flag is written on each
// call, so the third call clears what the second one set.
TEST(DialogBarLayoutTest, GroupHeightIsCutAboveTheBand) {
  bool cut = false;
  EXPECT_EQ(DialogBarGroupHeight(500, true, 70, 100, 200, cut), 200);
  EXPECT_FALSE(cut);
  EXPECT_EQ(DialogBarGroupHeight(300, true, 70, 100, 200, cut), 130);
  EXPECT_TRUE(cut);
  EXPECT_EQ(DialogBarGroupHeight(300, false, 70, 100, 200, cut), 200);
  EXPECT_FALSE(cut);
  EXPECT_EQ(DialogBarGroupHeight(50, true, 70, 100, 200, cut), 0);
  EXPECT_TRUE(cut);
}

TEST(DialogBarLayoutTest, GroupItemsFromAMenu) {
  foundation::MenuTemplate menu;
  foundation::MenuItem first{"&Buchen", 0, false, true, 0, {}};
  first.children.push_back({"Kasse", 100, false, false, 0, {}});
  first.children.push_back({"", 0, true, false, 0, {}});
  first.children.push_back({"Bank", 101, false, false, foundation::kMenuGrayed, {}});
  menu.items.push_back(first);
  for (int i = 0; i < 8; ++i) {
    foundation::MenuItem popup{"P" + std::to_string(i), 0, false, true, 0, {}};
    popup.children.push_back({"C", unsigned(200 + i), false, false, 0, {}});
    menu.items.push_back(popup);
  }
  // Returns texts unchanged, so the missing "&" in "Buchen" below is the work of BuildGroupItems.
  auto same = [](const std::string& t) { return t; };
  auto image = [](unsigned id) { return id == 100 ? 7 : -1; };

  // With -1 each popup gets its own group number, counted from 1 and capped at 7. The first popup
  // gives a heading and two commands, its separator being left out, and the other eight give a
  // heading and one command each: 3 + 16 items.
  const std::vector<GroupItem> byPopup = BuildGroupItems(menu, -1, same, image);
  ASSERT_EQ(byPopup.size(), 3u + 16u);
  EXPECT_TRUE(byPopup[0].heading);
  EXPECT_EQ(byPopup[0].text, "Buchen");
  EXPECT_EQ(byPopup[1].command, 100u);
  EXPECT_EQ(byPopup[1].image, 7);
  EXPECT_EQ(byPopup[1].group, 1);
  EXPECT_EQ(byPopup[2].command, 101u);
  EXPECT_FALSE(byPopup[2].enabled);
  EXPECT_EQ(byPopup[4].group, 2);
  EXPECT_EQ(byPopup.back().group, 7) << "popups past the seventh share group 7";

  const std::vector<GroupItem> fixed = BuildGroupItems(menu, 3, same, image);
  for (const GroupItem& item : fixed) EXPECT_EQ(item.group, 3) << item.text;

  // Two paddings of 4, nine headings of 20 and ten commands of 30 make 488. An empty list gets no
  // padding either.
  EXPECT_EQ(GroupContentHeight(fixed, 20, 30, 4), 8 + 9 * 20 + 10 * 30);
  EXPECT_EQ(GroupContentHeight({}, 20, 30, 4), 0);
}

}  // namespace
}  // namespace ui
