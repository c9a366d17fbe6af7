/*
 * Exercises a list table that tells data rows, numbered in the order they were added, from visible
 * rows, numbered as shown. Sorting and inserting change the visible order, and reads and writes by
 * row number go through that order to the data row behind it. Small tables are built by helpers
 * and then compared as lists of visible texts or of item data, which serves as a row's identity.
 * The last part fills tables from a source that makes texts on demand, and checks that sorting on
 * its dates gives the same order as sorting on the texts.
 */
#include "ui/controls/core/owner_data_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>


namespace ui {
namespace {

// A one-column table holding `cells` with the given item data (1, 2, ...
// when none given).
CListDataTable MakeTable(const std::vector<std::string>& cells,
                         const std::vector<uint32_t>& itemData = {}) {
  CListDataTable table;
  // The column has to come first: AddRow on a table without columns adds nothing and returns -1.
  table.AddColumn();
  for (size_t i = 0; i < cells.size(); ++i) {
    // A row beyond the end of `itemData` gets its position plus one, so with no list given "a",
    // "b", "c" carry 1, 2, 3.
    const uint32_t data = i < itemData.size() ? itemData[i] : static_cast<uint32_t>(i + 1);
    table.AddRow(cells[i].c_str(), -1, data, 0, -1);
  }
  return table;
}

// Reads through visible row numbers, so the result follows the current sort and not the order of
// adding.
std::vector<std::string> Shown(const CListDataTable& table, int column = 0) {
  std::vector<std::string> out;
  for (int row = 0; row < table.GetRowCount(); ++row) out.push_back(table.GetCellText(row, column));
  return out;
}

// Item data stays with its row through a sort, which lets a test name the rows in their new order
// even where texts are equal.
std::vector<uint64_t> ShownData(const CListDataTable& table) {
  std::vector<uint64_t> out;
  for (int row = 0; row < table.GetRowCount(); ++row) out.push_back(table.GetItemData64(row));
  return out;
}

TEST(OwnerDataTable, AddRowAtPositionShowsItThereAndKeepsDataRows) {
  CListDataTable table = MakeTable({"a", "b"});
  EXPECT_EQ(table.AddRow("top", 4, 9, 0, 0), 0);
  EXPECT_EQ(Shown(table), (std::vector<std::string>{"top", "a", "b"}));
  // The row is shown first but was added third, so its data row is 2; the position moves no
  // existing data row.
  EXPECT_EQ(table.GetDataRow(0), 2);
  // The image number is read back one higher than it was given: 4 gives 5, and -1, no image, gives
  // 0.
  EXPECT_EQ(table.GetRowImage(0), 5u);
  EXPECT_EQ(table.GetItemData64(0), 9u);
}

TEST(OwnerDataTable, AddRowAtMinusOneOrCountAppendsAndReturnsFormerCount) {
  // With two rows present, 2 is the position just past the end and 7 lies beyond it; both append
  // like -1 does, and 2 is returned as the new row's number.
  for (int position : {-1, 2, 7}) {
    CListDataTable table = MakeTable({"a", "b"});
    EXPECT_EQ(table.AddRow("c", -1, 3, 0, position), 2) << position;
    EXPECT_EQ(Shown(table).back(), "c") << position;
    EXPECT_EQ(table.GetRowImage(2), 0u) << position;
  }
}

TEST(OwnerDataTable, AddRowWithoutColumnIsRejected) {
  CListDataTable table;
  EXPECT_EQ(table.AddRow("x", 0, 1, 0, -1), -1);
  EXPECT_EQ(table.GetRowCount(), 0);
}

TEST(OwnerDataTable, NewColumnHasOneEmptyTextPerRow) {
  CListDataTable table = MakeTable({"a", "b"});
  EXPECT_EQ(table.AddColumn(), 1);
  // The column arrived after the rows, so the existing rows must have been given a text in it, or
  // this read and the write below would miss.
  EXPECT_EQ(table.GetCellText(1, 1), "");
  EXPECT_TRUE(table.SetCellText(1, 1, "x"));
  EXPECT_EQ(table.GetCellText(1, 1), "x");
  // A null text is accepted and stored as the empty text.
  EXPECT_TRUE(table.SetCellText(0, 1, nullptr));
  EXPECT_EQ(table.GetCellText(0, 1), "");
}

TEST(OwnerDataTable, DeleteRowKeepsDataRowsDense) {
  // The first added row is shown last.
  CListDataTable table = MakeTable({"a", "b", "c"});
  // Reverses the visible order to data rows 2, 1, 0, so that visible and data row numbers differ
  // before the deletion.
  table.SortRowsBy([](int a, int b) { return a > b; });
  ASSERT_EQ(Shown(table), (std::vector<std::string>{"c", "b", "a"}));
  ASSERT_TRUE(table.DeleteRow(1));  // data row 1 ("b")
  EXPECT_EQ(Shown(table), (std::vector<std::string>{"c", "a"}));
  // Removing data row 1 moves data row 2 down to 1. The visible order 2, 1, 0 therefore becomes 1,
  // 0, with no gap in the numbers.
  EXPECT_EQ(table.GetDataRow(0), 1);
  EXPECT_EQ(table.GetDataRow(1), 0);
  EXPECT_EQ(ShownData(table), (std::vector<uint64_t>{3, 1}));
  // Two rows are left, so 2 is the first number past the end.
  EXPECT_FALSE(table.DeleteRow(2));
  EXPECT_FALSE(table.DeleteRow(-1));
}

TEST(OwnerDataTable, OutsideRowsReadEmptyAndRejectWrites) {
  CListDataTable table = MakeTable({"a"});
  // The table has the single row 0, so -1 and 1 are its nearest neighbours on both sides.
  for (int row : {-1, 1}) {
    EXPECT_EQ(table.GetCellText(row, 0), "") << row;
    EXPECT_EQ(table.GetRowColor(row), 0u) << row;
    EXPECT_EQ(table.GetItemData64(row), 0u) << row;
    EXPECT_FALSE(table.SetCellText(row, 0, "x")) << row;
    EXPECT_FALSE(table.SetRowFlags(row, 1)) << row;
  }
  EXPECT_EQ(table.GetCellText(0, 3), "");
  EXPECT_FALSE(table.SetCellText(0, 3, "x"));
}

TEST(OwnerDataTable, FindRowByItemDataAnswersTheVisibleRow) {
  CListDataTable table = MakeTable({"b", "a", "c"}, {10, 20, 30});
  table.SortRows(0, 0, false);
  // The sort shows "a", "b", "c" with item data 20, 10, 30. Data 20 was added as row 1 but is
  // answered as visible row 0.
  EXPECT_EQ(table.FindRowByItemData(20), 0);
  EXPECT_EQ(table.FindRowByItemData(10), 1);
  EXPECT_EQ(table.FindRowByItemData(99), -1);
}

// One column to sort and the order expected. The item data is both the name of a row in
// `expectedData` and the key that settles equal cells when `tieBreak` is set.
struct SortCase {
  unsigned type;
  bool tieBreak;
  std::vector<std::string> cells;
  std::vector<uint32_t> itemData;
  std::vector<uint64_t> expectedData;  // item data in the sorted order
};

TEST(OwnerDataTable, SortRowsByEverySortType) {
  // Types 1 and 5 sort by number up and down, 2 and 6 by date, 3 and 11 by time with an empty cell
  // lowest, 7 and 8 by the number within the text. Type 4 sorts by month and day without the year:
  // 01.03.2024 comes before 05.03.2020, and 31.12.1999 last. Type 0 ignores case and takes Ö as O,
  // so "Öl" precedes "olive". A descending type turns the tie-break round too: the two cells "5"
  // with data 9 and 4 come as 4, 9 under type 1 and as 9, 4 under type 5.
  const std::vector<SortCase> cases = {
      {1, false, {"10", "9", "-3"}, {1, 2, 3}, {3, 2, 1}},
      {5, true, {"10", "9", "-3"}, {1, 2, 3}, {1, 2, 3}},
      {5, false, {"10", "9", "-3"}, {1, 2, 3}, {3, 2, 1}},
      {1, true, {"5", "1.234,56", "5", "-1"}, {9, 1, 4, 2}, {2, 4, 9, 1}},
      {5, true, {"5", "1.234,56", "5", "-1"}, {9, 1, 4, 2}, {1, 9, 4, 2}},
      {2, true, {"03.01.2024", "01.02.2023", "03.01.2024"}, {7, 5, 3}, {5, 3, 7}},
      {6, true, {"03.01.2024", "01.02.2023", "03.01.2024"}, {7, 5, 3}, {7, 3, 5}},
      {2, false, {"03.01.2024", "01.02.2023", "15.06.2023"}, {1, 2, 3}, {2, 3, 1}},
      {6, false, {"03.01.2024", "01.02.2023", "15.06.2023"}, {1, 2, 3}, {1, 3, 2}},
      {3, true, {"12:30", "", "08:05", "12:30"}, {4, 1, 2, 3}, {1, 2, 3, 4}},
      {11, true, {"12:30", "", "08:05", "12:30"}, {4, 1, 2, 3}, {4, 3, 2, 1}},
      {3, false, {"12:30", "08:05", "23:59"}, {1, 2, 3}, {2, 1, 3}},
      {11, false, {"12:30", "08:05", "23:59"}, {1, 2, 3}, {3, 1, 2}},
      {4,
       true,
       {"05.03.2020", "01.03.2024", "05.03.2020", "31.12.1999"},
       {8, 6, 2, 1},
       {6, 2, 8, 1}},
      {4, false, {"05.03.2020", "01.03.2024", "31.12.1999"}, {1, 2, 3}, {2, 1, 3}},
      {7, true, {"Konto 12", "Bank 3", "Kasse 12"}, {5, 6, 1}, {6, 1, 5}},
      {8, true, {"Konto 12", "Bank 3", "Kasse 12"}, {5, 6, 1}, {5, 1, 6}},
      {7, false, {"Konto 12", "Bank 3", "Kasse 20"}, {1, 2, 3}, {2, 1, 3}},
      {8, false, {"Konto 12", "Bank 3", "Kasse 20"}, {1, 2, 3}, {3, 1, 2}},
      {0, true, {"Oma", "olive", "\xC3\x96l", "oma"}, {4, 3, 2, 1}, {2, 3, 1, 4}},
      {0, false, {"Oma", "olive", "\xC3\x96l"}, {1, 2, 3}, {3, 2, 1}},
      {9, true, {"b", "a", "b"}, {3, 2, 1}, {2, 1, 3}},
      {12, false, {"b", "a", "c"}, {1, 2, 3}, {2, 1, 3}},
  };
  for (const SortCase& c : cases) {
    CListDataTable table = MakeTable(c.cells, c.itemData);
    // The cases without tie-break have no equal keys, so their expected order doesn't rest on how
    // ties fall.
    ASSERT_TRUE(table.SortRows(0, c.type, c.tieBreak));
    EXPECT_EQ(ShownData(table), c.expectedData)
        << "type " << c.type << " tie-break " << c.tieBreak << " first cell " << c.cells[0];
  }
}

TEST(OwnerDataTable, TieBreakUsesHighHalfOfItemDataFirst) {
  CListDataTable table = MakeTable({"x", "x", "x"}, {1, 2, 3});
  // The low half is 1, the smallest of the three, and the high half is 1 where the others have 0.
  // Comparing low halves alone would put this row first; it has to come last.
  table.SetItemData64(0, (uint64_t{1} << 32) | 1);
  table.SortRows(0, 0, true);
  EXPECT_EQ(ShownData(table), (std::vector<uint64_t>{2, 3, (uint64_t{1} << 32) | 1}));
}

TEST(OwnerDataTable, SortKeepsTextsAndRejectsMissingColumn) {
  CListDataTable table = MakeTable({"b", "a"});
  table.AddColumn();
  table.SetCellText(0, 1, "for b");
  table.SortRows(0, 0, false);
  // "b" moved to visible row 1 and its second text went with it, since a sort reorders whole rows.
  EXPECT_EQ(table.GetCellText(1, 1), "for b");
  EXPECT_FALSE(table.SortRows(2, 0, false));
  CListDataTable empty;
  empty.AddColumn();
  // An existing column is enough for success; having no rows to sort is no failure.
  EXPECT_TRUE(empty.SortRows(0, 1, true));
  EXPECT_EQ(empty.GetRowCount(), 0);
}

TEST(OwnerDataTable, SortRowsByOrdersBySortValueThenComparison) {
  CListDataTable table = MakeTable({"a", "b", "c", "d"});
  table.SetSortValue(0, 5);
  table.SetSortValue(1, 1);
  table.SetSortValue(2, 3);
  table.SetSortValue(3, 2);
  // An empty comparison sorts by the stored values: 1, 2, 3, 5 belong to "b", "d", "c", "a".
  table.SortRowsBy({});
  EXPECT_EQ(Shown(table), (std::vector<std::string>{"b", "d", "c", "a"}));
  // The arguments are data rows, not visible ones, so this restores the order of adding. The
  // stored sort values have no say once a comparison is given.
  table.SortRowsBy([](int a, int b) { return a < b; });
  EXPECT_EQ(Shown(table), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(OwnerDataTable, FindPrefixIgnoresCaseFromStartWithoutWrap) {
  CListDataTable table = MakeTable({"Mueller", "<red>Mueller", "Meier", "MUELLER", "Mü"});
  EXPECT_EQ(table.FindPrefix("mue", 0, 0), 0);
  // Row 1 is passed over because its text starts with the tag "<red>", which counts as part of the
  // text here.
  EXPECT_EQ(table.FindPrefix("mue", 0, 1), 3);
  EXPECT_EQ(table.FindPrefix("mue", 0, 4), -1);
  // Case is ignored beyond ASCII as well: the capital Ü in the prefix finds "Mü".
  EXPECT_EQ(table.FindPrefix("M\xC3\x9C", 0, 0), 4);
  EXPECT_EQ(table.FindPrefix("muellerx", 0, 0), -1);
  EXPECT_EQ(table.FindPrefix("m", 1, 0), -1);
  EXPECT_EQ(table.FindPrefix("m", 0, 5), -1);
  EXPECT_EQ(table.FindPrefix("m", 0, -1), -1);
}

TEST(OwnerDataTable, DeleteAllRowsKeepsColumns) {
  CListDataTable table = MakeTable({"a", "b"});
  table.AddColumn();
  table.DeleteAllRows();
  EXPECT_EQ(table.GetRowCount(), 0);
  EXPECT_EQ(table.GetColumnCount(), 2);
  // The row is accepted without a new AddColumn, and numbering starts again at 0.
  EXPECT_EQ(table.AddRow("n", -1, 1, 0, -1), 0);
  table.DeleteAllColumns();
  EXPECT_EQ(table.GetColumnCount(), 0);
  // The row added above is gone too, as rows cannot stay without columns.
  EXPECT_EQ(table.GetRowCount(), 0);
}


// A source of two columns: a date and a text naming the row; it counts the
// texts it makes.
class DateSource : public CListCellSource {
 public:
  explicit DateSource(std::vector<foundation::CDate> dates) : dates_(std::move(dates)) {}
  std::string CellText(uint32_t sourceRow, int column) const override {
    // Counted in a const method, hence the mutable member; the tests read it to see how often the
    // table asked for a text.
    ++made;
    return column == 0 ? dates_[sourceRow].Format() : "row " + std::to_string(sourceRow);
  }
  // Hands out the date without raising `made`, so a sort that uses it can be told from one that
  // makes texts. False means the column has no dates, and `date` is left alone.
  bool CellDate(uint32_t sourceRow, int column, foundation::CDate& date) const override {
    if (column != 0) return false;
    date = dates_[sourceRow];
    return true;
  }
  mutable int made = 0;

 private:
  std::vector<foundation::CDate> dates_;
};

std::vector<foundation::CDate> MixedDates() {
  using foundation::CDate;
  // Ties, years on both sides of a turn, an empty date (whose text does not
  // parse and so sorts with the row above it) and a day beyond the month.
  return {CDate(5, 3, 2024),  CDate(31, 12, 2023), CDate(), CDate(5, 3, 2024),
          CDate(1, 1, 2024),  CDate(31, 2, 2023),  CDate(31, 12, 2023), CDate(5, 3, 2022),
          CDate(28, 2, 2023), CDate()};
}

// A two-column table whose texts come from `source`, item data 10 - row.
CListDataTable SourceTable(const std::shared_ptr<DateSource>& source, size_t rows) {
  CListDataTable table;
  table.AddColumn();
  table.AddColumn();
  table.SetCellSource(source, {0, 1});
  // The item data repeats as 10, 9, 8. Rows 0 and 3 of MixedDates thus agree in date and in item
  // data, while rows 1 and 6 share a date but carry 9 and 10.
  for (uint32_t i = 0; i < rows; ++i) table.AddSourceRow(i, -1, 10 - i % 3, -1);
  return table;
}

TEST(OwnerDataTableSource, MakesTextsWhenReadAndKeepsTextsSetIntoIt) {
  auto source = std::make_shared<DateSource>(MixedDates());
  CListDataTable table = SourceTable(source, 4);
  EXPECT_EQ(source->made, 0);
  EXPECT_EQ(table.GetCellText(1, 1), "row 1");
  EXPECT_EQ(table.GetCellText(1, 1), "row 1");
  // Two reads made one text, so the table keeps a text once it has been made.
  EXPECT_EQ(source->made, 1);
  table.SetCellText(2, 1, "own");
  EXPECT_TRUE(table.DeleteRow(0));
  // The deleted row takes its text along; "own" and the source row numbers stay with their rows as
  // these move up.
  EXPECT_EQ(Shown(table, 1), (std::vector<std::string>{"row 1", "own", "row 3"}));
  EXPECT_EQ(table.GetSourceRow(2), 3u);
  // A plain row among source rows shows only what is set into it.
  EXPECT_EQ(table.AddRow("first", -1, 1, 0, 0), 0);
  table.SetCellText(0, 1, "carried");
  table.SetSourceRow(1, 0);
  // Drops the kept texts of column 1. Visible row 1 now reads "row 0" from its new source row and
  // "own" gives way to "row 2", while the plain row keeps "carried" because it has no source to
  // read from.
  table.InvalidateSourceColumn(1);
  EXPECT_EQ(Shown(table, 1), (std::vector<std::string>{"carried", "row 0", "row 2", "row 3"}));
  EXPECT_EQ(table.ColumnTexts(0).size(), 4u);
  EXPECT_EQ(table.GetCellText(0, 0), "first");
}

TEST(OwnerDataTableSource, DateSortOnTheDatesOrdersAsTheTexts) {
  const auto dates = MixedDates();
  for (const unsigned sortType : {2u, 6u}) {
    // A new source and table for each sort type, so the count starts at 0 and the second sort does
    // not begin from the first one's result.
    auto source = std::make_shared<DateSource>(dates);
    CListDataTable table = SourceTable(source, dates.size());
    ASSERT_TRUE(table.SortRows(0, sortType, true));
    EXPECT_LT(source->made, static_cast<int>(dates.size()));  // no text per row

    // The same rows as plain texts sort on the texts.
    CListDataTable texts;
    texts.AddColumn();
    for (size_t i = 0; i < dates.size(); ++i)
      texts.AddRow(dates[i].Format().c_str(), -1, static_cast<uint32_t>(10 - i % 3), 0, -1);
    ASSERT_TRUE(texts.SortRows(0, sortType, true));
    // Compares row numbers and not texts, since only these show whether fully equal rows such as 0
    // and 3 came out in the same sequence.
    EXPECT_EQ(std::vector<uint32_t>(table.VisibleOrder().begin(), table.VisibleOrder().end()),
              std::vector<uint32_t>(texts.VisibleOrder().begin(), texts.VisibleOrder().end()))
        << "sort type " << sortType;
  }
}

}  // namespace
}  // namespace ui
