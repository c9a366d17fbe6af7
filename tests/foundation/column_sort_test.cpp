/*
 * Checks how table columns are sorted by the text of their cells. Cells are first turned into keys
 * (numbers, dates, times, folded text), then the keys are sorted, and the result is an order:
 * entry i names the row that belongs at position i. Item data, one number per row, can be passed
 * to decide between equal keys; without it, rows with equal keys come out in reverse.
 * SortRowsBySortType picks the kind of sort and its direction from a number, and most tests go
 * through it.
 */
#include "foundation/column_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/column_sort_keys.h"

namespace foundation {
namespace {

using Order = CDWordArray;

ItemDataArray Data(std::initializer_list<uint64_t> values) {
  ItemDataArray a;
  for (uint64_t v : values) a.Add(v);
  return a;
}

Order Reversed(Order o) {
  std::reverse(o.begin(), o.end());
  return o;
}

Order SortedBy(int sortType, const CStringArray& cells, const ItemDataArray* data = nullptr) {
  // The stray 99 shows that the sort replaces what the caller's list held and does not append to
  // it.
  Order order = {99};
  EXPECT_TRUE(SortRowsBySortType(sortType, cells, order, data)) << "sort type " << sortType;
  return order;
}

TEST(ColumnSortTest, NoRowsAndOneRowForEveryOperation) {
  const ItemDataArray data = Data({5});
  using Op = std::function<bool(const CStringArray&, Order&)>;
  // The functions differ in their direction flag and item data; the lambdas bring them to one
  // signature so that a single loop can run the edge cases on each. The item data has one entry,
  // so the run without rows also has more data than rows.
  const std::pair<const char*, Op> ops[] = {
      {"text", [](auto& c, auto& o) { return SortRowsByText(c, o); }},
      {"text+value", [&](auto& c, auto& o) { return SortRowsByTextThenValue(c, o, data); }},
      {"number", [](auto& c, auto& o) { return SortRowsByNumber(c, o); }},
      {"number+value",
       [&](auto& c, auto& o) { return SortRowsByNumberThenValue(c, o, false, data); }},
      {"date", [](auto& c, auto& o) { return SortRowsByDate(c, o, false); }},
      {"date+value", [&](auto& c, auto& o) { return SortRowsByDateThenValue(c, o, true, data); }},
      {"time", [](auto& c, auto& o) { return SortRowsByTime(c, o, false); }},
      {"time+value", [&](auto& c, auto& o) { return SortRowsByTimeThenValue(c, o, true, data); }},
      {"month day", [](auto& c, auto& o) { return SortRowsByMonthDay(c, o); }},
      {"month day+value",
       [&](auto& c, auto& o) { return SortRowsByMonthDayThenValue(c, o, data); }},
      {"trailing", [](auto& c, auto& o) { return SortRowsByTrailingNumber(c, o, false); }},
      {"trailing+value",
       [&](auto& c, auto& o) { return SortRowsByTrailingNumberThenValue(c, o, false, data); }},
  };
  for (const auto& [name, op] : ops) {
    Order order = {7, 8};
    EXPECT_TRUE(op({}, order)) << name;
    EXPECT_TRUE(order.empty()) << name << " no rows";
    EXPECT_TRUE(op({"15.01.2021"}, order)) << name;
    EXPECT_EQ(order, Order{0}) << name << " one row";
  }
}

TEST(ColumnSortKeysTest, NumberKeyCases) {
  struct Case {
    const char* cell;
    int32_t expected;
  };
  // Separators are skipped, not interpreted: "-12,50" becomes -1250 while "5-" becomes 5, so a
  // column compares by value only if its cells have the same number of decimals. A minus counts
  // even with a letter between it and the digits, but not after a digit. Numbers beyond 32 bits
  // are limited to the nearest end of the range instead of being refused.
  const Case cases[] = {
      {"1.234,56 €", 123456},
      {"-12,50", -1250},
      {"Wort", 0},
      {"", 0},
      {"1-2", 1},
      {"--5", 0},
      {"-x5", -5},
      {"5-", 5},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeNumberSortKey(c.cell), c.expected) << c.cell;
}

TEST(ColumnSortKeysTest, DateTimeAndCalendarDayKeys) {
  // The key is year x 10000 + month x 100 + day, so comparing integers compares dates. The first
  // cell has no date above it and stays 0, ahead of every real date.
  EXPECT_EQ(MakeDateSortKeys({"", "05.03.2016", "kein Datum", "31.2.2015"}),
            (std::vector<uint32_t>{0, 20160305, 20160305, 20150228}))
      << "unparsed cells take the date above; the day is limited to the month";
  const CStringArray times = {"930", "", "25:00", "17:45"};
  // "25:00" does not parse and takes over the value of the empty cell above it, hence 0 in one
  // form and -1 in the other. An empty cell does not inherit: it follows 9:30 and still has no
  // time. The -1 separates empty cells from midnight, which is 0.
  EXPECT_EQ(MakeTimeSortKeys(times, false), (std::vector<int32_t>{930, 0, 0, 1745}))
      << "hour x 100 + minute, no time 0";
  EXPECT_EQ(MakeTimeSortKeys(times, true), (std::vector<int32_t>{570, -1, -1, 1065}))
      << "hour x 60 + minute, no time -1";
  // The key is (month x 100 + day) x 1000 + (year - 1800): 29.02.2016 gives 229 x 1000 + 216.
  // Limiting the year part to three digits keeps it from spilling into the day.
  EXPECT_EQ(MakeMonthDaySortKeys({"", "29.02.2016", "01.12.1750", "01.12.2100"}),
            (std::vector<int32_t>{0, 229216, 1201000, 1201000 + 300}))
      << "year part limited to 0..999 from 1800";
}

TEST(ColumnSortKeysTest, TrailingNumberKeys) {
  // A hyphen is no sign here, so "-12" gives 12, and leading zeros do not matter: "0815" is 815.
  // "12 34" gives 12, not 34, and a cell without digits counts as 0.
  EXPECT_EQ(MakeTrailingNumberSortKeys({"Beleg 17", "R-2024-0815", "-12", "12 34", "ohne", ""}),
            (std::vector<int32_t>{17, 815, 12, 12, 0, 0}));
}

TEST(ColumnSortKeysTest, TextKeyFoldsCaseAndSpellsOutUmlauts) {
  EXPECT_EQ(MakeTextSortKey("Äpfel"), "aepfel");
  EXPECT_EQ(MakeTextSortKey("äPFEL"), "aepfel");
  EXPECT_EQ(MakeTextSortKey("Straße"), "strasse");
}

TEST(ColumnSortTest, NumberSortPutsWordWithZero) {
  // The word has key 0 and so lands between -5 and 2.
  EXPECT_EQ(SortedBy(1, {"-5", "10", "Wort", "2"}), (Order{0, 2, 3, 1}));
  EXPECT_EQ(SortedBy(5, {"-5", "10", "Wort", "2"}), (Order{0, 2, 3, 1}))
      << "without item data always ascending";
  EXPECT_EQ(SortedBy(1, {"3", "1", "3"}), (Order{1, 2, 0})) << "equal numbers reversed";
}

TEST(ColumnSortTest, NumberThenValueOrdersEqualNumbersByItemData) {
  const CStringArray cells = {"5", "5", "1", "5"};
  const ItemDataArray data = Data({30, 10, 99, 20});
  const Order up = SortedBy(1, cells, &data);
  // Row 2 comes first because its number is smallest, although its item data 99 is the largest.
  // The three fives then follow their item data 10, 20, 30.
  EXPECT_EQ(up, (Order{2, 1, 3, 0}));
  EXPECT_EQ(SortedBy(5, cells, &data), Reversed(up)) << "descending is the exact reverse";
  // Rows beyond the item data have item data 0.
  const ItemDataArray shortData = Data({1});
  const Order tail = SortedBy(1, {"5", "5", "5"}, &shortData);
  // Only the last place is checked, since rows 1 and 2 are equal in both number and item data.
  EXPECT_EQ(tail.back(), 0u) << "row 0 (item data 1) after rows with item data 0";
}

TEST(ColumnSortTest, TimeEmptyCellsAgainstMidnight) {
  // Rows: 08:30, empty, 00:00, 25:00 (does not parse: keeps 00:00 of the row
  // above).
  const CStringArray cells = {"08:30", "", "00:00", "25:00"};
  // Without item data the keys are 830, 0, 0, 0, so the three zeros come out in reverse row order.
  const Order plain = SortedBy(3, cells);
  EXPECT_EQ(plain, (Order{3, 2, 1, 0})) << "empty sorts with 00:00, ties reversed";
  EXPECT_EQ(SortedBy(11, cells), Reversed(plain));
  // With item data the keys count minutes: 510, -1, 0, 0. Row 1 now stands alone in front, and
  // rows 2 and 3, both at 00:00, are split by their item data 1 and 0.
  const ItemDataArray data = Data({0, 0, 1, 0});
  EXPECT_EQ(SortedBy(3, cells, &data), (Order{1, 3, 2, 0})) << "empty before 00:00";
}

TEST(ColumnSortTest, MonthDayOrdersByMonthThenDayThenYear) {
  const CStringArray cells = {"01.02.2020", "20.01.2019", "15.01.2021", "15.01.2020"};
  // The keys are 201220, 120219, 115221 and 115220: the year decides only between the two rows of
  // 15 January.
  EXPECT_EQ(SortedBy(4, cells), (Order{3, 2, 1, 0}));
  // An empty array still selects the sort with item data; each row then counts as 0.
  const ItemDataArray data = Data({});
  EXPECT_EQ(SortedBy(4, cells, &data), (Order{3, 2, 1, 0}));
}

TEST(ColumnSortTest, DateSortOneYearAndSeveralYears) {
  struct Case {
    const char* name;
    CStringArray cells;
    Order expected;
  };
  // A cell without a date takes the key of the row above, so in the case with two empty rows, row
  // 2 shares 10.10.2015 with row 1 and, as a tie, comes before it. Row 0 has nothing above and
  // keeps key 0.
  const Case cases[] = {
      {"one year", {"03.05.2016", "01.02.2016", "03.05.2016", "31.12.2016"}, {1, 2, 0, 3}},
      {"2014 and 2016 (empty 2015 between)",
       {"01.03.2016", "05.06.2014", "01.01.2016", "31.12.2014"},
       {1, 3, 2, 0}},
      {"empty first row and empty third row", {"", "10.10.2015", "", "01.01.2015"}, {0, 3, 2, 1}},
      {"no dates", {"", "x"}, {1, 0}},
      {"empty date goes to the earliest bucket", {"", "01.01.2016", "01.01.2014"}, {0, 2, 1}},
      {"unparsed cell takes the date above", {"01.01.2016", "", "01.01.2014"}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    const Order up = SortedBy(2, c.cells);
    EXPECT_EQ(up, c.expected) << c.name;
    EXPECT_EQ(SortedBy(6, c.cells), Reversed(up)) << c.name << " descending";
  }
}

TEST(ColumnSortTest, DateThenValue) {
  const CStringArray cells = {"01.01.2016", "01.01.2015", "01.01.2016"};
  const ItemDataArray data = Data({2, 9, 1});
  // The earlier date wins over item data 9; only the two equal dates are ordered by 1 before 2.
  EXPECT_EQ(SortedBy(2, cells, &data), (Order{1, 2, 0}));
  EXPECT_EQ(SortedBy(6, cells, &data), (Order{0, 2, 1}));
}

TEST(ColumnSortTest, LargeDateColumnIsSortedAndDescendingReverses) {
  CStringArray cells;
  for (int i = 0; i < 1000; ++i) {
    // Days stay within 1 to 28, so each generated date is valid in its month and no key is
    // limited.
    const int day = 1 + (i * 7) % 28, month = 1 + (i * 5) % 12, year = 2013 + i % 4;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    // Some cells are left empty: row 0 gets key 0, the later ones repeat the date above and add
    // ties.
    cells.push_back(i % 97 == 0 ? "" : buf);
  }
  const std::vector<uint32_t> keys = MakeDateSortKeys(cells);
  const Order up = SortedBy(2, cells);
  ASSERT_EQ(up.size(), cells.size());
  // Comparing the keys of neighbours tests the order without fixing how the many equal dates are
  // arranged.
  for (size_t i = 1; i < up.size(); ++i) {
    EXPECT_LE(keys[up[i - 1]], keys[up[i]]) << "position " << i;
  }
  EXPECT_EQ(SortedBy(6, cells), Reversed(up));
}

TEST(CDateArrayTest, SortIndexesAndGetDate) {
  CDateArray empty;
  EXPECT_TRUE(empty.SortIndexes().empty());
  CDateArray one = {20160101};
  EXPECT_EQ(one.SortIndexes(), std::vector<int>{0});
  CDateArray some = {20161001, 20160101, 0, 20160101};
  // The empty date 0 comes first, and the equal dates in rows 1 and 3 are reversed.
  EXPECT_EQ(some.SortIndexes(), (std::vector<int>{2, 3, 1, 0}));
  // Starting at -1 shows that the values are really written, also for the bad index, where 0 is
  // expected.
  int d = -1, m = -1, y = -1;
  some.GetDate(0, d, m, y);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 10);
  EXPECT_EQ(y, 2016);
  some.GetDate(9, d, m, y);
  EXPECT_EQ(d + m + y, 0) << "bad index gives the empty date";
}

TEST(CDateArrayTest, HundredDatesSplitAtQuarters) {
  // 100 equal dates before 1 April: every partition ends at 0 and one
  // segment holds them all, so they come out in reverse order.
  CDateArray dates(100, 20160115);
  const std::vector<int> perm = dates.SortIndexes();
  ASSERT_EQ(perm.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(perm[i], 99 - i) << "position " << i;
}

TEST(ColumnSortTest, TextSortCases) {
  EXPECT_EQ(SortedBy(0, {"9", "10"}), (Order{1, 0})) << "digits compare as characters";
  EXPECT_EQ(SortedBy(0, {"Affe", "Äpfel", "Adler"}), (Order{2, 1, 0}))
      << "Ä sorts as ae between Ad and Af";
  const ItemDataArray data = Data({2, 1});
  EXPECT_EQ(SortedBy(0, {"Bank", "bank"}, &data), (Order{1, 0}))
      << "differing only in case: equal keys, item data decides";
}

TEST(ColumnSortTest, TrailingNumberCases) {
  struct Case {
    const char* name;
    CStringArray cells;
    Order expected;
  };
  // Equal numbers fall back to the folded text: "a 1" comes first, then "B 1" and "b 1", which
  // fold to the same key and so come out reversed.
  const Case cases[] = {
      {"by number", {"Beleg 17", "R-2024-0815", "Beleg 9"}, {2, 0, 1}},
      {"equal number by text", {"b 1", "a 1", "B 1"}, {2, 1, 0}},
      {"equal number and text reversed", {"x 1", "x 1", "y 0"}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    const Order up = SortedBy(7, c.cells);
    EXPECT_EQ(up, c.expected) << c.name;
    EXPECT_EQ(SortedBy(8, c.cells), Reversed(up)) << c.name << " descending";
  }
  const ItemDataArray data = Data({3, 1, 2});
  // Item data replaces the comparison by text: "b 1" with 1 goes before "a 1" with 3.
  EXPECT_EQ(SortedBy(7, {"a 1", "b 1", "c 0"}, &data), (Order{2, 1, 0}));
}

TEST(ColumnSortTest, TrailingNumberLargeColumnIsSorted) {
  CStringArray cells;
  // 37 and 150 share no factor, so all numbers from 0 to 149 appear, each three or four times.
  // Ties are therefore certain, and the loop below compares keys instead of expecting one fixed
  // order.
  for (int i = 0; i < 500; ++i) cells.push_back("Beleg " + std::to_string((i * 37) % 150));
  const std::vector<int> perm = SortTrailingNumberIndexes(cells);
  ASSERT_EQ(perm.size(), cells.size());
  const std::vector<int32_t> keys = MakeTrailingNumberSortKeys(cells);
  for (size_t i = 1; i < perm.size(); ++i) {
    EXPECT_LE(keys[perm[i - 1]], keys[perm[i]]) << "position " << i;
  }
}

TEST(FastSortArrayTest, DefaultItemHasNoRow) {
  FastSortArray<int> items;
  // Reading past the end yields a default item; row -1 keeps it from being taken for row 0.
  EXPECT_EQ(items.GetAt(3).row, -1);
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

TEST(ColumnSortTest, EverySortTypeWithAndWithoutItemData) {
  // Three rows with two equal keys are enough to show both direction and tie handling. Type 5
  // descends only with item data, while 6, 8 and 11 descend either way. Types 9 and -1 sort as
  // text, like 0. In the rows for type 4 the older date comes last, since its month is later.
  struct Case {
    int sortType;
    CStringArray cells;
    bool withData;
    Order expected;
  };
  // Item data 3, 1, 2 for every row set.
  const Case cases[] = {
      {1, {"2", "-1", "2"}, false, {1, 2, 0}},
      {5, {"2", "-1", "2"}, false, {1, 2, 0}},
      {1, {"2", "-1", "2"}, true, {1, 2, 0}},
      {5, {"2", "-1", "2"}, true, {0, 2, 1}},
      {2, {"02.01.2020", "01.01.2020", "02.01.2020"}, false, {1, 2, 0}},
      {6, {"02.01.2020", "01.01.2020", "02.01.2020"}, false, {0, 2, 1}},
      {2, {"02.01.2020", "01.01.2020", "02.01.2020"}, true, {1, 2, 0}},
      {6, {"02.01.2020", "01.01.2020", "02.01.2020"}, true, {0, 2, 1}},
      {3, {"10:00", "09:00", "10:00"}, false, {1, 2, 0}},
      {11, {"10:00", "09:00", "10:00"}, false, {0, 2, 1}},
      {3, {"10:00", "09:00", "10:00"}, true, {1, 2, 0}},
      {11, {"10:00", "09:00", "10:00"}, true, {0, 2, 1}},
      {4, {"02.01.2019", "01.02.2018", "02.01.2019"}, false, {2, 0, 1}},
      {4, {"02.01.2019", "01.02.2018", "02.01.2019"}, true, {2, 0, 1}},
      {7, {"B 2", "A 1", "B 2"}, false, {1, 2, 0}},
      {8, {"B 2", "A 1", "B 2"}, false, {0, 2, 1}},
      {7, {"B 2", "A 1", "B 2"}, true, {1, 2, 0}},
      {8, {"B 2", "A 1", "B 2"}, true, {0, 2, 1}},
      {0, {"b", "A", "c"}, false, {1, 0, 2}},
      {9, {"b", "A", "B"}, true, {1, 2, 0}},
      {-1, {"b", "a"}, false, {1, 0}},
  };
  const ItemDataArray data = Data({3, 1, 2});
  for (const Case& c : cases) {
    Order order;
    // Null, not an empty array, is what selects the sorts without item data.
    EXPECT_TRUE(SortRowsBySortType(c.sortType, c.cells, order, c.withData ? &data : nullptr));
    EXPECT_EQ(order, c.expected) << "sort type " << c.sortType << " with data " << c.withData;
  }
}

}  // namespace
}  // namespace foundation
