/*
 * Checks the arithmetic behind a list control with plain numbers and strings: row and icon sizes,
 * colours, cell positions, column widths, check states and sums. Expected values can therefore be
 * worked out by hand. Some helpers, such as those for colour tags, icon counts and selection, edit
 * their argument in place, so both the return value and the edited argument are compared. The list
 * style is state shared between tests, and the one that changes it puts it back.
 */
#include "ui/controls/core/owner_data_metrics.h"

#include <gtest/gtest.h>

#include "ui/controls/core/owner_data_columns.h"

namespace ui {
namespace {

TEST(OwnerDataMetrics, RowHeightFromFontMetrics) {
  struct Case {
    int fontSize, spacing, height, leading, expected;
  };
  // The larger of spacing + leading + text height and a step set by the font size wins. In these
  // rows 2 is added when the text wins and 1 when the step wins.
  const Case cases[] = {
      {90, 7, 15, 0, 22 + 2},    // 7 + 15 above the step 16
      {90, 7, 8, 0, 16 + 1},     // the step 16 wins
      {100, 11, 16, 1, 28 + 2},  // 11 + 1 + 16
      {110, 11, 10, 0, 24 + 1},  // step 24 wins over 21
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowHeightFor(c.fontSize, c.spacing, {c.height, c.leading, 7}), c.expected)
        << c.fontSize << "/" << c.height;
  }
}

TEST(OwnerDataMetrics, IconAndCheckBoxSizes) {
  EXPECT_EQ(IconSizeFor(90, 15), 16);
  // The step for font size 100 is 20: a text height of 15 stays below it, while 22 exceeds it and
  // becomes the icon size.
  EXPECT_EQ(IconSizeFor(100, 15), 20);
  EXPECT_EQ(IconSizeFor(100, 22), 22);
  EXPECT_EQ(IconSizeFor(110, 15), 24);
  EXPECT_EQ(CheckBoxSizeFor(15), 16);
  EXPECT_EQ(CheckBoxSizeFor(30), 24);
  EXPECT_EQ(IconGapFor(16, 7), 4);
  EXPECT_EQ(IconGapFor(16, 12), 6);
}

TEST(OwnerDataMetrics, FontSizeSetsRowSpacing) {
  SetListFontSizeAndSpacing(90);
  EXPECT_EQ(GetListStyle().rowSpacing, 7);
  SetListFontSizeAndSpacing(100);
  EXPECT_EQ(GetListStyle().rowSpacing, 11);
  // The style outlives this test, so without the reset later tests would measure with spacing 11.
  SetListFontSizeAndSpacing(90);
  GetListStyle() = ListStyle{};
}

TEST(OwnerDataMetrics, PaletteAndColourTags) {
  // Colours are COLORREF values, 0x00BBGGRR, so 0x0000A4 is a red.
  EXPECT_EQ(ListPaletteColor(1), 0x0000A4u);
  EXPECT_EQ(ListPaletteColor(9), 0x830E5Du);
  std::string both = "<red>1<green>2<red>";
  // The first tag decides: both red tags are removed, while the green one between them stays in
  // the text.
  EXPECT_EQ(TakeColorTag(both), 1);
  EXPECT_EQ(both, "1<green>2");
  std::string gray = "<gray>x";
  EXPECT_EQ(TakeColorTag(gray), 3);
  std::string plain = "<b>x";
  EXPECT_EQ(TakeColorTag(plain), 0);
  EXPECT_EQ(StripColorTags("<red>-12,50<green><gray><b>"), "-12,50<b>");
}

TEST(OwnerDataMetrics, RowColoursSelectionWinsOverRowColour) {
  const RowColors selected = DecideRowColors(true, 0x00FF00, 0xFFFFFF, 0x815F4C, 0xFFFFFF);
  EXPECT_TRUE(selected.rowColored);
  EXPECT_EQ(selected.back, 0x815F4Cu);
  EXPECT_EQ(selected.text, 0xFFFFFFu);
  const RowColors dark = DecideRowColors(false, 0x400000, 0xFFFFFF, 0, 0);
  EXPECT_TRUE(dark.rowColored);
  EXPECT_EQ(dark.text, 0xFFFFFFu);
  // A row colour equal to the list background, or 0, counts as no colour, so black cannot be used
  // as a row background.
  EXPECT_FALSE(DecideRowColors(false, 0xFFFFFF, 0xFFFFFF, 0, 0).rowColored);
  EXPECT_FALSE(DecideRowColors(false, 0, 0xFFFFFF, 0, 0).rowColored);
  // The flags carry the palette index from bit 2 upwards, and it beats the tag index 1. Without it
  // the tag decides, and with neither the passed colour stays.
  EXPECT_EQ(CellTextColor(9u << 2, 1, 0x141414), 0x830E5Du);
  EXPECT_EQ(CellTextColor(0, 2, 0x141414), 0x209000u);
  EXPECT_EQ(CellTextColor(0, 0, 0x123456), 0x123456u);
}

TEST(OwnerDataMetrics, CellLayout) {
  CellInput first;
  first.left = 0;
  first.right = 200;
  first.iconSize = 16;
  first.gap = 4;
  first.showsRowImages = true;
  // Without an icon column 0 keeps the icon's room.
  EXPECT_EQ(LayoutCell(first).textLeft, 20);
  EXPECT_EQ(LayoutCell(first).imageX, -1);
  first.image = 2;
  EXPECT_EQ(LayoutCell(first).imageX, 0);
  first.checkBoxes = true;
  first.checkBoxSize = 18;
  first.indented = true;
  // The indent of 20 shifts everything. The box starts 3 further in at 23 and ends at 41, the icon
  // follows at 47, and its 16 plus the gap of 4 put the text at 67.
  const CellLayout checked = LayoutCell(first);
  EXPECT_EQ(checked.checkBoxX, 20 + 3);
  EXPECT_EQ(checked.imageX, 20 + 27);
  EXPECT_EQ(checked.textLeft, 20 + 27 + 20);

  CellInput other;
  other.column = 2;
  other.left = 100;
  other.right = 180;
  EXPECT_EQ(LayoutCell(other).textLeft, 105);
  EXPECT_EQ(LayoutCell(other).textRight, 175);
  other.secondImageColumn = true;
  other.image = 0;
  // The icon and its gap replace the usual inset of 5 on the left; the right inset stays.
  EXPECT_EQ(LayoutCell(other).textLeft, 100 + 16 + 4);
  EXPECT_EQ(LayoutCell(other).textRight, 175);

  CellInput icons;
  icons.column = 1;
  icons.left = 10;
  icons.right = 100;
  icons.iconCount = 3;
  const CellLayout three = LayoutCell(icons);
  EXPECT_EQ(three.iconXs, (std::vector<int>{14, 30, 46}));
  EXPECT_EQ(three.textLeft, 14 + 48 + 4 + 5);
}

TEST(OwnerDataMetrics, IconCountTakesTheFirstCharacter) {
  struct Case {
    const char* text;
    int count;
    const char* rest;
  };
  // The first character is consumed even when it is no digit, so "Xyz" loses its X and counts 0.
  const Case cases[] = {{"3 Belege", 3, " Belege"}, {"Xyz", 0, "yz"}, {"0", 0, ""}, {"", 0, ""}};
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TakeIconCount(text), c.count) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(OwnerDataColumns, FitWithStretchColumnAndProportions) {
  EXPECT_EQ(FitColumnWidths({100, 50, 80}, 2, 400, 0), (std::vector<int>{100, 50, 248}));
  EXPECT_EQ(FitColumnWidths({100, 100}, -1, 300, 0), (std::vector<int>{150, 150}));
  EXPECT_EQ(FitColumnWidths({100, 100}, -1, 150, 0), (std::vector<int>{100, 100}));
  // The laid-out 200 is just narrower than 201, so nothing changes; at exactly 200 the stretch
  // column would drop to 98.
  EXPECT_EQ(FitColumnWidths({100, 100}, 0, 201, 0), (std::vector<int>{100, 100}));
}

// Laid-out widths wider than the list once kept the stretch column at its width, cut its
// texts all the same and added a scroll bar: the stretch column gives up the missing width.
TEST(OwnerDataColumns, StretchColumnGivesUpWhatANarrowListLacks) {
  struct Case {
    std::vector<int> laidOut;
    int stretch, available, minimum;
    std::vector<int> fitted;
  } cases[] = {
      {{90, 134, 122, 74}, 0, 400, 60, {68, 134, 122, 74}},   // gives up 20 and 2 to spare
      {{90, 134, 122, 74}, 1, 300, 60, {90, 60, 122, 74}},    // no narrower than its minimum
      {{90, 134, 122, 74}, 1, 300, 200, {90, 134, 122, 74}},  // a minimum never widens it
      {{100, 100}, 0, 200, 0, {98, 100}},                     // exactly as wide as the list
      {{100, 100}, -1, 150, 0, {100, 100}},                   // no stretch column: scrolls
  };
  // The stretch column gets the list width less the other columns less 2: 400 - 330 - 2 = 68. In
  // the second row 300 - 286 - 2 = 12 is raised to the minimum 60.
  for (const Case& c : cases) {
    EXPECT_EQ(FitColumnWidths(c.laidOut, c.stretch, c.available, c.minimum), c.fitted)
        << c.stretch << " in " << c.available;
  }
}

TEST(OwnerDataColumns, UserResizePercentsAndScaledCounts) {
  // A change from 100 to 103 is too small to count as a resize and comes back as 100 percent.
  const std::vector<int> percents = UserResizePercents({100, 100}, {150, 103}, -1, 200, 0);
  EXPECT_EQ(percents, (std::vector<int>{150, 100}));
  std::vector<int> counts = {10, 20};
  EXPECT_TRUE(ScaleCharCounts(counts, percents));
  EXPECT_EQ(counts, (std::vector<int>{15, 20}));
  // Results are kept within 5 to 100: 4 at 50 percent would be 2, and 90 at 200 percent would be
  // 180.
  std::vector<int> tiny = {4, 90};
  EXPECT_TRUE(ScaleCharCounts(tiny, {50, 200}));
  EXPECT_EQ(tiny, (std::vector<int>{5, 100}));
  std::vector<int> same = {4};
  EXPECT_FALSE(ScaleCharCounts(same, {100}));
}

TEST(OwnerDataColumns, WidthsFromCountsAndContent) {
  EXPECT_EQ(WidthsFromCharCounts({10, 5}, 7, false), (std::vector<int>{100, 49}));
  EXPECT_EQ(WidthsFromCharCounts({10}, 7, true), (std::vector<int>{120}));
  CListDataTable table;
  table.AddColumn();
  table.AddColumn();
  table.AddRow("a much longer cell", -1, 1, 0, -1);
  const std::vector<std::string> totals = {"", "1.234.567,89"};
  // The longest text of each column decides: the 18 character cell in the first, the 12 character
  // total in the second, which counts as 14.
  EXPECT_EQ(WidthsFromContent({"Nr", "Betrag"}, table, &totals, 7, false),
            (std::vector<int>{18 * 7 + 5, 14 * 7 + 5}));
}

TEST(OwnerDataColumns, CheckCycles) {
  EXPECT_EQ(NextCheckState(0, true), 1);
  EXPECT_EQ(NextCheckState(1, true), 2);
  EXPECT_EQ(NextCheckState(2, true), 0);
  EXPECT_EQ(NextCheckState(0, false), 1);
  EXPECT_EQ(NextCheckState(1, false), 0);
  EXPECT_EQ(NextCheckState(2, false), 0);
}

TEST(OwnerDataColumns, SumValues) {
  // Sums are in hundredths, with a dot for thousands and a comma for decimals: 123456 - 1000 =
  // 122456.
  EXPECT_EQ(CellSumValue("1.234,56") + CellSumValue("-10,00"), 122456);
  EXPECT_EQ(CellSumValue("12,50 EUR"), 1250);
  EXPECT_EQ(CellSumValue("abc"), 0);
  EXPECT_EQ(CellSumValue(""), 0);
}

TEST(OwnerDataColumns, NextSelectedRow) {
  const std::vector<bool> selected = {false, true, false, true};
  EXPECT_EQ(NextSelectedRow(selected, nullptr), 1);
  int position = 1;
  EXPECT_EQ(NextSelectedRow(selected, &position), 3);
  EXPECT_EQ(position, 3);
  // Running out resets the position to -1, which starts over on the next call, so a loop must stop
  // on the return value. A position past the end is left as it is.
  EXPECT_EQ(NextSelectedRow(selected, &position), -1);
  EXPECT_EQ(position, -1);
  position = 4;
  EXPECT_EQ(NextSelectedRow(selected, &position), -1);
  EXPECT_EQ(position, 4);
  position = -1;
  EXPECT_EQ(NextSelectedRow(selected, &position), 1);
}

}  // namespace
}  // namespace ui
