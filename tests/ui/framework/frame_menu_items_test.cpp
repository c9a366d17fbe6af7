/*
 * Checks the calculations behind owner-drawn menu items: splitting the text, placing the parts,
 * choosing colours and measuring. They take plain values, and the colour lookup is handed in as a
 * function, so no menu or widget is needed.
 */
#include "ui/framework/frame_menu_items.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FrameMenuItemsTest, TextSplitsAtTheFirstTab) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {{"&Öffnen\tStrg+O", "&Öffnen", "Strg+O"},
               {"Beenden\t", "Beenden", ""},  // ending in a tab: only the left part
               {"Info", "Info", ""},
               {"a\tb\tc", "a", "b\tc"}};
  for (const Case& c : cases) {
    const MenuTextParts p = SplitMenuText(c.text);
    EXPECT_EQ(p.left, c.left) << c.text;
    EXPECT_EQ(p.right, c.right) << c.text;
  }
}

TEST(FrameMenuItemsTest, GeometryOfPopupAndTopLevelItems) {
  const BarRect item{10, 100, 210, 122};
  const FrameMenuItemGeometry popup = ComputeFrameMenuItem(item, false);
  EXPECT_EQ(popup.imageColumn, (BarRect{10, 100, 34, 122}));
  EXPECT_EQ(popup.textArea, (BarRect{34, 100, 210, 122}));
  EXPECT_EQ(popup.textRect.left, 10 + 32);
  EXPECT_EQ(popup.textRect.right, 210 - 8);
  // Half of the item's height of 22 is 11, less 1, which gives y = 110.
  EXPECT_EQ(popup.separatorY, 100 + 11 - 1);
  EXPECT_EQ(popup.iconX, 14);
  EXPECT_EQ(popup.iconY, 103);
  const FrameMenuItemGeometry top = ComputeFrameMenuItem(item, true);
  // A top-level item reserves no image column, so its text starts 8 after the left edge instead of
  // 32.
  EXPECT_EQ(top.textRect.left, 18);
}

// Gives nearly every index its own value, so an expected colour also proves which index was asked
// for.
COLORREF TestScheme(unsigned index) {
  switch (index) {
    case 29:
      return 0xC8C8C8;  // counts as unset
    case 72:
      return 0;
    default:
      return 0x100 + index;
  }
}

TEST(FrameMenuItemsTest, ColoursFallBackToTheMenuColour) {
  const FrameMenuColors normal = ComputeFrameMenuColors(false, 0xABCDEF, TestScheme);
  EXPECT_EQ(normal.text, 0x100u + 30);
  // This and the image column show the menu colour passed in, not a scheme value.
  EXPECT_EQ(normal.topLevelFill, 0xABCDEFu);
  EXPECT_EQ(normal.imageColumn, 0xABCDEFu);
  EXPECT_EQ(normal.textArea, 0x100u + 28);
  EXPECT_EQ(normal.separator, 0x100u + 34);
  EXPECT_EQ(normal.selectionBorder, 0x100u + 32);
  EXPECT_EQ(normal.selectionFill, 0x100u + 33);
  EXPECT_EQ(ComputeFrameMenuColors(true, 0, TestScheme).text, 0x100u + 31);
}

TEST(FrameMenuItemsTest, ItemSizes) {
  EXPECT_EQ(FrameMenuItemHeight(true, 40), 10);  // a separator regardless of the font
  EXPECT_EQ(FrameMenuItemHeight(false, 18), 20);
  EXPECT_EQ(FrameMenuItemHeight(false, 24), 24);
  // 100 + 40 - 4 = 136; a top-level item omits the 40 and gets 96.
  EXPECT_EQ(FrameMenuItemWidth(100, 4, false), 136);
  EXPECT_EQ(FrameMenuItemWidth(100, 4, true), 96);
}

}  // namespace
}  // namespace ui
