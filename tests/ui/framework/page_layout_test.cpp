/*
 * Checks the arithmetic behind resizing a page and the contents of its menus. For the layout, a
 * control's class and style decide which sizes stay fixed, the old and new page sizes give two
 * factors, and these turn a stored record into a new rectangle. The menu tests compare the year
 * list, the file popup and the period keys with fixed expectations. All of it runs on plain
 * values, without creating a window.
 */
#include "ui/framework/page_layout.h"

#include <gtest/gtest.h>

#include "ui/framework/page_menus.h"

namespace ui {
namespace {

// Class names match in any letter case. The style matters for "Static", where 0xE and 0xF keep the
// size but 0xD does not; a "Button" with style 0xE gets no flag.
TEST(PageLayoutTest, FlagsByClassAndStyle) {
  struct Case {
    const char* cls;
    uint32_t style;
    int keepHeight, keepSize;
  } cases[] = {
      {"ComboBox", 0x2, 1, 0}, {"COMBOBOX", 0x3, 1, 0}, {"ComboBoxEx32", 0, 1, 0},
      {"Static", 0xE, 0, 1},   {"static", 0xF, 0, 1},   {"Static", 0x0, 0, 0},
      {"Static", 0xD, 0, 0},   {"Button", 0xE, 0, 0},   {"Edit", 0, 0, 0},
      {"", 0xE, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at 9 shows that both outputs are written even when the answer is 0.
    uint8_t h = 9, s = 9;
    LayoutFlagsFor(c.cls, c.style, h, s);
    EXPECT_EQ(h, c.keepHeight) << c.cls << " " << c.style;
    EXPECT_EQ(s, c.keepSize) << c.cls << " " << c.style;
  }
}

// The factors are new size over stored size: 200 / 400 = 0.5 and 600 / 300 = 2.0. A zero size on
// either side makes the call return false, so the factors must not be used then.
TEST(PageLayoutTest, FactorsNeedSizesOnBothSides) {
  PageLayoutRecord page{7, 0, 0, 400, 300};
  double fx = 0, fy = 0;
  ASSERT_TRUE(LayoutScaleFactors(page, 200, 600, fx, fy));
  EXPECT_DOUBLE_EQ(fx, 0.5);
  EXPECT_DOUBLE_EQ(fy, 2.0);
  EXPECT_FALSE(LayoutScaleFactors(page, 0, 600, fx, fy));
  EXPECT_FALSE(LayoutScaleFactors(page, 200, 0, fx, fy));
  EXPECT_FALSE(LayoutScaleFactors(PageLayoutRecord{7, 0, 0, 0, 300}, 200, 600, fx, fy));
}

// Width and height are scaled from the difference of the edges, not from the rounded edges. For 3
// to 10 at 0.5 the width is 7 * 0.5 = 3.5, cut to 3, although the edges alone would give 5 - 1 =
// 4.
TEST(PageLayoutTest, RecordsScaleAndTruncateTowardZero) {
  struct Case {
    PageLayoutRecord record;
    double fx, fy;
    ScaledRect expected;
  } cases[] = {
      {{1, 10, 20, 110, 40}, 1.5, 0.5, {15, 10, 150, 10}},
      {{1, 3, 3, 10, 10}, 0.5, 0.5, {1, 1, 3, 3}},                // 1.5 -> 1, 3.5 -> 3
      {{1, -3, 5, 2, 8}, 0.5, 1.0, {-1, 5, 2, 3}},                // -1.5 -> -1
      {{1, 10, 20, 110, 40, 1, 0}, 2.0, 2.0, {20, 40, 200, 20}},  // combo keeps height
      {{1, 10, 20, 110, 40, 0, 1}, 2.0, 2.0, {20, 40, 100, 20}},  // picture keeps size
  };
  for (const Case& c : cases) {
    const ScaledRect r = ScaleLayoutRecord(c.record, c.fx, c.fy);
    EXPECT_EQ(r.x, c.expected.x) << c.record.left << "," << c.record.top;
    EXPECT_EQ(r.y, c.expected.y) << c.record.left << "," << c.record.top;
    EXPECT_EQ(r.width, c.expected.width) << c.record.left << "," << c.record.top;
    EXPECT_EQ(r.height, c.expected.height) << c.record.left << "," << c.record.top;
  }
}

// With -1 as the last year the list ends one year after the second argument: 2026 gives 2018 to
// 2027.
TEST(PageMenusTest, TenYearsEndingWithTheLastYear) {
  EXPECT_EQ(YearMenuYears(2020, 2026),
            (std::vector<int>{2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020}));
  const std::vector<int> next = YearMenuYears(-1, 2026);
  ASSERT_EQ(next.size(), 10u);
  EXPECT_EQ(next.front(), 2018);
  EXPECT_EQ(next.back(), 2027);
}

// Writes the entries as one comparable line: "-" for a separator, otherwise the command number,
// followed by ":" and the text if there is one.
std::string Describe(const std::vector<FilePopupEntry>& entries) {
  std::string out;
  for (const FilePopupEntry& e : entries) {
    if (!out.empty()) out += ",";
    out += e.separator ? "-" : std::to_string(e.command) + (e.text.empty() ? "" : ":" + e.text);
  }
  return out;
}

// With no recent books the separators around their place both remain, hence the "-,-".
TEST(PageMenusTest, FilePopupWithoutRecentBooks) {
  EXPECT_EQ(Describe(FilePopupEntries({})), "32815,32804,-,32818,32819,-,32908,-,-,53256");
}

// An empty entry is skipped but still uses up its position, so the third path gets 32810 and the
// command of the second position is absent. Only the first five positions count, which leaves out
// "d.tdr" and "e.tdr". The folder is cut at either kind of slash.
TEST(PageMenusTest, FilePopupTakesFiveRecentBooksByPosition) {
  const std::vector<std::string> recent = {
      "/home/a/Firma.tdr", "", "C:\\Daten\\Verein.tdr", "b.tdr", "c.tdr", "d.tdr", "e.tdr"};
  EXPECT_EQ(Describe(FilePopupEntries(recent)),
            "32815,32804,-,32818,32819,-,32908,-,32806:Firma.tdr,32810:Verein.tdr,"
            "32812:b.tdr,32813:c.tdr,-,53256");
}

// 0 and 1 are the two directions; -1 tells the caller that the key does not change the period.
TEST(PageMenusTest, PeriodKeys) {
  EXPECT_EQ(PeriodKeyDirection(kVkPrior), 0);
  EXPECT_EQ(PeriodKeyDirection(kVkLeft), 0);
  EXPECT_EQ(PeriodKeyDirection(kVkNext), 1);
  EXPECT_EQ(PeriodKeyDirection(kVkRight), 1);
  EXPECT_EQ(PeriodKeyDirection(0x26), -1);  // up
  EXPECT_EQ(PeriodKeyDirection(0x0D), -1);  // return
}

}  // namespace
}  // namespace ui
