/*
 * Checks the tables behind the program's look (palette, styles, resource ids, command images)
 * together with the colour, gradient, file-name and text-formatting helpers next to them. The
 * tables are shared by the whole process, so a value set in one test would still be there in the
 * next. The fixture therefore resets the look after each test, and tests that start from default
 * values rely on that.
 */
#include "ui/framework/look.h"

#include <gtest/gtest.h>

#include <QImage>

namespace ui {
namespace {

class LookTest : public testing::Test {
 protected:
  void TearDown() override { ResetLookToDefaults(); }
};

TEST_F(LookTest, TablesAndTheirBounds) {
  struct Case {
    unsigned index;
    COLORREF color;
  } palette[] = {{0, 0xFFFFFF},  {3, 0xF8D6BF},  {44, 0x993300}, {58, 0xAE7024},  {74, 0x000ACD},
                 {76, 0xDCB48C}, {79, 0x323232}, {80, 0xFFFFFF}, {1000, 0xFFFFFF}};
  // Index 79 is the last one with a palette entry of its own. From 80 on, reading gives white
  // instead of running past the table.
  for (const Case& c : palette) EXPECT_EQ(GetSchemeColor(c.index), c.color) << c.index;
  EXPECT_EQ(GetUiStyle(2), 108);
  EXPECT_EQ(GetUiStyle(11), 1);
  EXPECT_EQ(GetUiStyle(13), 0);
  EXPECT_EQ(GetUiResourceId(0), 0x6015);
  EXPECT_EQ(GetUiResourceId(21), 0x6073);
  EXPECT_EQ(GetUiResourceId(22), 0);
  EXPECT_EQ(GetShowHelpPanel(), 1);
}

TEST_F(LookTest, SettersChangeEntriesAndResetRestores) {
  SetSchemeColor(5, 0x123456);
  SetSchemeColor(80, 0x123456);  // ignored
  SetUiStyle(6, 2);
  SetUiResourceId(3, 0xA3);
  EXPECT_EQ(GetSchemeColor(5), 0x123456u);
  // White is what an index past the table reads anyway, so this shows that the write to 80 was not
  // stored.
  EXPECT_EQ(GetSchemeColor(80), 0xFFFFFFu);
  EXPECT_EQ(GetUiStyle(6), 2);
  EXPECT_EQ(GetUiResourceId(3), 0xA3);
  ResetLookToDefaults();
  EXPECT_EQ(GetSchemeColor(5), 0x282828u);
  EXPECT_EQ(GetUiStyle(6), 0);
}

TEST_F(LookTest, HighlightColours) {
  struct Case {
    int index;
    COLORREF light, medium, strong;
  } cases[] = {{9, 0xFFE0D6, 0xFFFFFF, 0xFFFFFF},  {17, 0xFFCCAA, 0xFFFFFF, 0xFFFFFF},
               {24, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {-1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
               {1, 0xFFF4EA, 0xFFE0D6, 0xFFCCAA},  {7, 0xB0DBFF, 0x6496F5, 0x78AAF5}};
  // A COLORREF holds blue in the high byte, so 0xFFF4EA is a pale blue. For index 1 the medium and
  // strong colours equal the light ones of 9 and 17, yet 9 and 17 themselves have white for medium
  // and strong.
  for (const Case& c : cases) {
    EXPECT_EQ(GetHighlightColor(c.index), c.light) << c.index;
    EXPECT_EQ(GetHighlightColorMedium(c.index), c.medium) << c.index;
    EXPECT_EQ(GetHighlightColorStrong(c.index), c.strong) << c.index;
  }
}

TEST_F(LookTest, CommandImagesUpdateInPlaceAndStopWhenFull) {
  EXPECT_EQ(GetCommandImage(0), -1);
  EXPECT_EQ(GetCommandImage(32900), -1);
  SetCommandImage(32900, 5);
  SetCommandImage(32900, 7);  // update, no new slot
  EXPECT_EQ(GetCommandImage(32900), 7);
  // Ids 1 to 299 and 32900 fill all 300 slots. Had the second call for 32900 taken a slot of its
  // own, id 299 would find no room.
  for (unsigned id = 1; id < kCommandImageSlots; ++id) SetCommandImage(id, 1);  // 299 more
  EXPECT_EQ(GetCommandImage(299), 1);
  SetCommandImage(40000, 3);  // the 301st command
  EXPECT_EQ(GetCommandImage(40000), -1);
  SetCommandImage(32900, 9);  // still updatable
  EXPECT_EQ(GetCommandImage(32900), 9);
}

TEST_F(LookTest, GradientRectBrightensForToColourOne) {
  // A second colour of 1 adds 20 to each channel, stopping at 255: 0xC8 (200) becomes 0xDC (220),
  // and 0xF0 (240) becomes 0xFF.
  EXPECT_EQ(GradientStartColor(0xC8C8C8, 1), 0xDCDCDCu);
  EXPECT_EQ(GradientStartColor(0xF0F0F0, 1), 0xFFFFFFu);
  EXPECT_EQ(GradientStartColor(0xC8C8C8, 0x000000), 0xC8C8C8u);
  QImage image(4, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  FillGradientRect(painter, 0xC8C8C8, 1, 0, 0, 4, 100);
  painter.end();
  // The fill runs from the brightened colour at the top to the given one at the bottom. Grey has
  // equal channels, so checking red is enough.
  EXPECT_NEAR(qRed(image.pixel(1, 0)), 0xDC, 1);
  EXPECT_NEAR(qRed(image.pixel(1, 99)), 0xC8, 1);
  EXPECT_NEAR(qRed(image.pixel(1, 50)), (0xDC + 0xC8) / 2, 2);
}

TEST_F(LookTest, LanguageIndexOfFileName) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"texte_pl.lng", 6}, {"texte_DE.lng", 0}, {"a_b_com.txt", 2}, {"texte_x.lng", -1},
               {"texte.lng", -1},   {"texte_pl", -1},    {"x.y_pl", -1},     {"t_xx.lng", -1}};
  // The language code stands between the last underscore and a dot after it, in either case. No
  // underscore, no dot behind it or an unknown code gives -1.
  for (const Case& c : cases) EXPECT_EQ(GetLanguageIndexOfFileName(c.name), c.index) << c.name;
}

TEST_F(LookTest, FormatResourceString) {
  foundation::UseStringTableScript("STRINGTABLE\nBEGIN\n 29242 \"%d Sekunden\"\nEND\n");
  EXPECT_EQ(FormatResourceString(29242, 5), "5 Sekunden");
  EXPECT_EQ(FormatResourceString(29999, 5), "");
  foundation::UseStringTableScript("");
}

TEST_F(LookTest, FormatString) {
  EXPECT_EQ(FormatString("%d Sekunden", 3), "3 Sekunden");
  EXPECT_EQ(FormatString("%s", ""), "");
  // 2.25 is exact in binary, so one decimal is a tie and rounds to the even digit, 2.2. Width 5
  // then pads it to 002.2.
  EXPECT_EQ(FormatString("%s-%05.1f", "ab", 2.25), "ab-002.2");
}

}  // namespace
}  // namespace ui
