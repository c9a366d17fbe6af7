/*
 * Checks how rows are ordered from their cell texts alone, without a widget. SortListRows returns
 * row indices in display order and leaves the texts in place, so Apply turns that permutation back
 * into texts for comparison. ReadListAmountKey and CompareListCells are called directly for edge
 * cases of parsing and comparing. The bare numbers passed along are sort types, and the last two
 * flags of SortListRows say whether the column was set up and whether equal keys get the
 * tie-break.
 */
#include "ui/controls/core/list_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls {
namespace {

std::vector<std::string> Apply(const std::vector<std::string>& cells,
                               const std::vector<int>& order) {
  std::vector<std::string> out;
  for (int i : order) out.push_back(cells[static_cast<size_t>(i)]);
  return out;
}

TEST(ListSort, AmountKeys) {
  struct Case {
    const char* text;
    int64_t key;
  };
  // The key is the digits read as one whole number, with dots and commas skipped: both spellings
  // of 1234.56 give 123456, while "+7" gives 7 and not 700. Text after the number is ignored, and
  // a number too large for 64 bits stops at INT64_MAX.
  const Case cases[] = {{"1.234,56", 123456},
                        {"1,234.56", 123456},
                        {"-5,00 EUR", -500},
                        {"abc", 0},
                        {"  +7", 7},
                        {"", 0},
                        {"99999999999999999999999", INT64_MAX}};
  for (const Case& c : cases) EXPECT_EQ(ReadListAmountKey(c.text), c.key) << c.text;
}

TEST(ListSort, EachSortTypeOrdersItsKeys) {
  struct Case {
    int type;
    std::vector<std::string> cells;
    std::vector<std::string> sorted;
  };
  // Type 4 compares month and day without the year, so 01.01.2025 comes before 05.03.2019. Types 7
  // and 8 use the number at the end of the text, which puts 9 before 10. Types 12 and -1 leave the
  // rows as they came.
  const std::vector<Case> cases = {
      {0, {"Zebra", "äpfel", "Birne"}, {"äpfel", "Birne", "Zebra"}},
      {1, {"10,00", "-5,00", "2,50"}, {"-5,00", "2,50", "10,00"}},
      {5, {"10,00", "-5,00", "2,50"}, {"10,00", "2,50", "-5,00"}},
      {2, {"03.01.2024", "01.02.2023", "15.06.2023"}, {"01.02.2023", "15.06.2023", "03.01.2024"}},
      {6, {"03.01.2024", "01.02.2023", "15.06.2023"}, {"03.01.2024", "15.06.2023", "01.02.2023"}},
      {3, {"17:45", "9:30", "12:00"}, {"9:30", "12:00", "17:45"}},
      {11, {"17:45", "9:30", "12:00"}, {"17:45", "12:00", "9:30"}},
      {4, {"24.12.2020", "01.01.2025", "05.03.2019"}, {"01.01.2025", "05.03.2019", "24.12.2020"}},
      {7, {"Beleg 10", "Beleg 9", "Beleg 100"}, {"Beleg 9", "Beleg 10", "Beleg 100"}},
      {8, {"Beleg 10", "Beleg 9", "Beleg 100"}, {"Beleg 100", "Beleg 10", "Beleg 9"}},
      {9,
       {"02.01.2024 10:00", "01.01.2024 12:00", "01.01.2024 08:00"},
       {"01.01.2024 08:00", "01.01.2024 12:00", "02.01.2024 10:00"}},
      {10,
       {"02.01.2024 10:00", "01.01.2024 12:00", "01.01.2024 08:00"},
       {"02.01.2024 10:00", "01.01.2024 12:00", "01.01.2024 08:00"}},
      {12, {"b", "c", "a"}, {"b", "c", "a"}},
      {-1, {"b", "c", "a"}, {"b", "c", "a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c.cells, SortListRows(c.cells, c.type, true, true)), c.sorted)
        << "type " << c.type;
  }
}

TEST(ListSort, EqualTrailingNumbersFallBackToBytesNotReversed) {
  const std::vector<std::string> cells = {"b 5", "a 5", "c 1"};
  // Type 8 is descending, yet the two rows ending in 5 come out as a, b: the byte comparison stays
  // ascending.
  EXPECT_EQ(Apply(cells, SortListRows(cells, 8, true, true)),
            (std::vector<std::string>{"a 5", "b 5", "c 1"}));
}

TEST(ListSort, ColumnsNotSetUpCompareAsTextIgnoringCase) {
  const std::vector<std::string> cells = {"b", "A", "10", "9"};
  // "10" before "9": text, not numbers, whatever the sort type.
  EXPECT_EQ(Apply(cells, SortListRows(cells, 1, false, true)),
            (std::vector<std::string>{"10", "9", "A", "b"}));
}

TEST(ListSort, TieBreakKeepsAscendingRunsAndReversesDescendingRuns) {
  const std::vector<std::string> cells = {"1,00 a", "2,00", "1,00 b", "1,00 c"};
  const std::vector<int> ascending = SortListRows(cells, 1, true, true);
  EXPECT_EQ(ascending, (std::vector<int>{0, 2, 3, 1}));
  const std::vector<int> descending = SortListRows(cells, 5, true, true);
  // Rows 0, 2 and 3 share the key 100, so they follow row 1 in reverse order.
  EXPECT_EQ(descending, (std::vector<int>{1, 3, 2, 0}));
  // Sorting the descending result again reverses the equal run once more.
  const std::vector<std::string> once = Apply(cells, descending);
  const std::vector<std::string> twice = Apply(once, SortListRows(once, 5, true, true));
  EXPECT_EQ(twice, (std::vector<std::string>{"2,00", "1,00 a", "1,00 b", "1,00 c"}));
  // Without the tie-break equal keys keep their order in both directions.
  EXPECT_EQ(SortListRows(cells, 5, true, false), (std::vector<int>{1, 0, 2, 3}));
}

TEST(ListSort, DateAndTimeEdgeCases) {
  EXPECT_GT(CompareListCells(9, "", "01.01.2024 10:00", 0, 1, true), 0);
  EXPECT_LT(CompareListCells(10, "", "01.01.2024 10:00", 0, 1, true), 0);
  // A date without a time ties even with another day that has one, so equality does not carry over
  // from pair to pair.
  EXPECT_EQ(CompareListCells(9, "01.01.2024", "02.01.2024 10:00", 0, 1, true), 0);
  EXPECT_EQ(CompareListCells(9, "01.01.2024 10:00", "01.01.2024 10:00", 0, 1, true), 0);
  // Comparisons that are no strict order still sort within bounds.
  const std::vector<std::string> cells = {"", "01.01.2024", "", "02.01.2024 1:00", "", "x"};
  for (int type : {9, 10}) EXPECT_EQ(SortListRows(cells, type, true, true).size(), cells.size());
}

}  // namespace
}  // namespace controls
