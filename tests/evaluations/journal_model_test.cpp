// The journal list without its window: the bookings each mode lists, the
// cells of their rows, the totals line (sums in 64 bits to the cent), the
// header and the print title.
#include "evaluations/core/journal_model.h"

#include <gtest/gtest.h>

#include "data/booking_filter.h"
#include "data/booking_selection.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations {
namespace {

using foundation::CDate;
using test::kBank;
using test::kCash;
using test::kOffice;
using test::kSales;

// Books records, lets CJournalModel fill a table from them and compares cell texts, totals, header
// and print title with fixed expectations. Fill runs the calls in the order the row checks depend
// on: mode, period and columns, then Rebuild, then the sort, so row numbers are positions in date
// order. Cell and Totals read what the last rebuild left in `table_`; a booking added later shows
// up only after another one. The search filter and the selection title are global state that tests
// write directly and the model reads.
class JournalModelTest : public test::ReportBookTest {
 protected:
  void SetUp() override {
    ReportBookTest::SetUp();
    // The filter is global, so a search text set by one test would otherwise still be there for
    // the next one in the same process.
    data::GetBookingSearchFilter().Reset();
  }

  // Rebuilds `table_` for the mode and the January 2024 period, sorted by
  // date.
  int Fill(int mode, bool usesVat = true, bool showNet = true) {
    model_.SetMode(mode);
    model_.SetPeriod(foundation::CPeriod(20240101u, 20240131u));
    model_.SetColumns(usesVat, showNet);
    // The count comes from Rebuild itself; the sort that follows only reorders rows. Tests assert
    // this count before they address rows by number.
    const int rows = model_.Rebuild(table_);
    table_.SortRows(0, kJournalSortDate, true);
    return rows;
  }
  // The column is given by type and translated to its place, because hidden columns shift the
  // later ones: in {0, 1, 2, 3, 4, 8} type 8 stands at index 5.
  std::string Cell(int row, int type) { return table_.GetCellText(row, model_.PositionOf(type)); }
  // The sum of a display column over all rows, as the list sums it.
  std::vector<std::string> Totals(int selected = 0) {
    // The model asks for each sum through this callback. The callback ignores its second argument
    // and adds up every row, so `selected` influences only what the model does with it.
    return model_.Totals(table_.GetRowCount(), selected, [this](int column, bool) {
      // Two amounts that each fit in 32 bits can exceed that range together, so the sum is kept in
      // 64 bits.
      int64_t sum = 0;
      for (int row = 0; row < table_.GetRowCount(); ++row)
        sum += ParseJournalAmount(table_.GetCellText(row, column));
      return sum;
    });
  }

  CJournalModel model_;
  ui::CListDataTable table_;
};

TEST_F(JournalModelTest, ListsThePeriodsBookingsOfAllAccountsWithTheirCells) {
  // Amounts are in cents and rates in hundredths of a percent: 123456 is 1.234,56 and 1900 is 19%.
  // The bookings are entered out of date order, so the sort puts Papier in row 0, Verkauf in row 1
  // and Notiz in row 2.
  Book(kCash, kSales, 123456, 1900, CDate(15, 1, 2024), "Verkauf", 7);
  Book(kBank, kOffice, -1001, 750, CDate(2, 1, 2024), "Papier");
  Book(kBank, 0, 0, 0, CDate(31, 1, 2024), "Notiz");
  // This booking and the next lie one day outside either end of January, which leaves three of the
  // five.
  Book(kCash, kSales, 500, 1900, CDate(31, 12, 2023), "Vorjahr");
  Book(kCash, kSales, 500, 1900, CDate(1, 2, 2024), "Februar");

  ASSERT_EQ(Fill(kJournalModePeriod), 3);
  EXPECT_EQ(Cell(0, kJournalColText), "Papier");
  EXPECT_EQ(Cell(1, kJournalColText), "Verkauf");
  EXPECT_EQ(Cell(2, kJournalColText), "<green>Notiz") << "amount 0";

  EXPECT_EQ(Cell(1, kJournalColDocument), "7 ");
  EXPECT_EQ(Cell(0, kJournalColDocument), "") << "no number";
  EXPECT_EQ(Cell(1, kJournalColAmount), "1.234,56");
  // Searched for rather than compared whole, so markup in front of a negative amount does not
  // matter here.
  EXPECT_NE(Cell(0, kJournalColAmount).find("-10,01"), std::string::npos);
  EXPECT_EQ(Cell(1, kJournalColVatRate), "19%");
  EXPECT_EQ(Cell(0, kJournalColVatRate), "7,50%");
  EXPECT_EQ(Cell(2, kJournalColVatRate), "") << "rate 0";
  // 123456 / 1.19 is 103744.54, rounded to 103745 cents net; the VAT is the remainder, 123456 -
  // 103745 = 19711.
  EXPECT_EQ(Cell(1, kJournalColNet), "1.037,45");
  EXPECT_EQ(Cell(1, kJournalColVat), "197,11");
  EXPECT_EQ(Cell(2, kJournalColContra), "") << "no booking account";
  EXPECT_EQ(Cell(1, kJournalColAccount), data::FormatAccountNumber(kCash));
  EXPECT_EQ(table_.GetSecondImage(1), 0u) << "no document";
}

// The journal showed a private deposit of 107,00 at 7 % with 100,00 net and
// 7,00 VAT that no one owes, and its reversal the same way: where no VAT is
// owed the net is the gross. A withdrawal with VAT owes it and keeps both.
TEST_F(JournalModelTest, APrivateDepositsNetIsItsGross) {
  Book(kBank, test::kPrivateIncome, 10700, 700, CDate(3, 1, 2024), "Einlage Ware");
  Book(kBank, test::kPrivateIncome, -10700, 700, CDate(4, 1, 2024), "Storno Einlage");
  Book(kCash, test::kPrivateExpense, -10700, 700, CDate(5, 1, 2024), "Ware privat");
  ASSERT_EQ(Fill(kJournalModePeriod), 3);
  // Net and VAT for each row in date order. Only the withdrawal is split: 10700 / 1.07 = 10000 net
  // and 700 VAT, both negative. An empty string means the VAT cell stays blank instead of showing
  // 0,00.
  const char* expected[][2] = {
      {"107,00", ""}, {"<red>-107,00", ""}, {"<red>-100,00", "<red>-7,00"}};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Cell(row, kJournalColNet), expected[row][0]) << row;
    EXPECT_EQ(Cell(row, kJournalColVat), expected[row][1]) << row;
  }
}

TEST_F(JournalModelTest, ColumnsFollowVatAndNetSettings) {
  // The numbers are column types and their index is the display position. Type 8 moves from
  // position 8 to 6 and then to 5 as columns before it disappear.
  EXPECT_EQ(ShownJournalColumns(true, true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ShownJournalColumns(true, false), (std::vector<int>{0, 1, 2, 3, 4, 5, 8}));
  EXPECT_EQ(ShownJournalColumns(false, true), (std::vector<int>{0, 1, 2, 3, 4, 8}))
      << "no VAT hides rate, net and VAT even with the net columns on";
}

TEST_F(JournalModelTest, TotalsCountRowsAndLeaveAmountsEmptyInTheJournal) {
  Book(kCash, kSales, 1000, 1900, CDate(15, 1, 2024), "A");
  ASSERT_EQ(Fill(kJournalModePeriod), 1);
  std::vector<std::string> totals = Totals();
  EXPECT_EQ(totals[model_.PositionOf(kJournalColText)], "1 Buchung");
  EXPECT_EQ(totals[model_.PositionOf(kJournalColAmount)], "") << "journal mode";

  Book(kCash, kSales, 1000, 1900, CDate(16, 1, 2024), "B");
  // The table still holds the single row of the first rebuild, so it has to be filled again before
  // the plural can appear.
  Fill(kJournalModePeriod);
  EXPECT_EQ(Totals()[model_.PositionOf(kJournalColText)], "2 Buchungen");
  EXPECT_EQ(Totals(2)[model_.PositionOf(kJournalColText)], "2 Buchungen") << "two selected";
}

TEST_F(JournalModelTest, EmptyJournalCountsZeroBookings) {
  ASSERT_EQ(Fill(kJournalModePeriod), 0);
  EXPECT_EQ(Totals()[model_.PositionOf(kJournalColText)], "0 Buchungen");
}

TEST_F(JournalModelTest, SearchResultsListWhatTheFilterAcceptsAndSumBeyond32Bits) {
  // Together with the next booking this gives 4000000001 cents, above the 32-bit limit of
  // 2147483647 although each amount fits. The odd last cent shows that nothing is rounded away.
  Book(kCash, kSales, 2000000000, 0, CDate(15, 1, 2024), "Großauftrag");
  Book(kBank, kSales, 2000000001, 0, CDate(15, 6, 2023), "Großauftrag alt");
  Book(kBank, kOffice, -500, 0, CDate(16, 1, 2024), "Papier");
  // Written in lower case while the bookings have a capital letter, so the match has to ignore
  // case. Papier does not contain the text and stays out of the sum.
  data::GetBookingSearchFilter().m_searchText = "großauftrag";

  ASSERT_EQ(Fill(kJournalModeSearch), 2) << "the filter ignores the journal period";
  const std::vector<std::string> totals = Totals();
  EXPECT_EQ(totals[model_.PositionOf(kJournalColAmount)], "40.000.000,01");
  EXPECT_EQ(totals[model_.PositionOf(kJournalColText)], "2 Buchungen");
}

TEST_F(JournalModelTest, HeaderAndPrintTitleFollowTheMode) {
  // No rebuild is needed in this test: header and title come from the mode, the period and the
  // global filter or selection, not from table rows.
  model_.SetMode(kJournalModePeriod);
  model_.SetPeriod(foundation::CPeriod(20240101u, 20240131u));
  const std::string period = model_.Period().Format();
  EXPECT_EQ(model_.HeaderMarkup(), "<h1>Journal   <link>" + period + "</link>");
  EXPECT_EQ(model_.PrintTitle("Testbuch"), "Journal " + period + "   (Testbuch)");

  model_.SetMode(kJournalModeSelection);
  // The title is set after the mode was switched and still appears, so the model reads the
  // selection when the header is requested.
  data::GetBookingSelection().m_title = "Erlöse 19 %";
  EXPECT_EQ(model_.HeaderMarkup(), "<h1>Erlöse 19 %");
  EXPECT_EQ(model_.PrintTitle("Testbuch"), "Erlöse 19 %   (Testbuch)");

  model_.SetMode(kJournalModeSearch);
  data::GetBookingSearchFilter().m_searchText = "Papier";
  const std::string described = data::GetBookingSearchFilter().Describe();
  EXPECT_EQ(model_.HeaderMarkup(), "<h1>" + described + "   <link>Neue Suche...</link>");
}

TEST(JournalSearchTitle, CutsAfterFortyCodePoints) {
  // The prefix has 13 characters, and 27 more make 40. Each "ä" takes two bytes in UTF-8, so the
  // string is 67 bytes long and a limit counted in bytes would cut it too early.
  std::string forty = "Suchen nach: ";
  for (int i = 0; i < 27; ++i) forty += "ä";  // 40 code points
  EXPECT_EQ(CutSearchDescription(forty), forty) << "40";
  // The dots come on top of the 40 code points kept, so the result is longer than the limit.
  EXPECT_EQ(CutSearchDescription(forty + "x"), forty + "...") << "41";
  EXPECT_EQ(CutSearchDescription(""), "");
}

TEST(JournalAmountCell, ReadsCentsFromFormattedCells) {
  // Totals relies on this reading: markup and grouping dots are skipped, and a blank cell or one
  // without digits adds 0.
  const struct {
    const char* cell;
    int64_t cents;
  } cases[] = {{"1.234,56", 123456},
               {"<red>-10,01", -1001},
               {"", 0},
               {"abc", 0},
               {"40.000.000,01", 4000000001}};
  for (const auto& c : cases) EXPECT_EQ(ParseJournalAmount(c.cell), c.cents) << c.cell;
}


// The date column sorts on the bookings' dates; the order must be the one
// the column's texts give, ties broken by record id, across years.
TEST_F(JournalModelTest, DateSortOnTheDatesOrdersAsTheTexts) {
  int32_t amount = 1190;
  for (const CDate& date : {CDate(20, 1, 2024), CDate(31, 12, 2023), CDate(5, 1, 2024),
                            CDate(20, 1, 2024), CDate(31, 12, 2023), CDate(2, 1, 2025)}) {
    Book(kCash, kOffice, amount, 1900, date, "Papier");
    // Gives every booking a different amount with alternating sign (1190, -3570, 10710 ...), so
    // bookings that share date and text still differ in their cells.
    amount = -amount * 3;
  }
  model_.SetMode(kJournalModePeriod);
  model_.SetPeriod(foundation::CPeriod(20230101u, 20251231u));
  // Rebuilt without Fill, which would set the January period and sort at once. The copy below is
  // thus taken in the order Rebuild produced.
  model_.Rebuild(table_);
  for (const unsigned sortType : {2u, 6u}) {
    ui::CListDataTable texts;
    for (int c = 0; c < table_.GetColumnCount(); ++c) texts.AddColumn();
    for (int row = 0; row < table_.GetRowCount(); ++row) {
      // The item data travels with the texts, so the same booking can be recognised in both tables
      // after sorting. It is narrowed to 32 bits here, and the comparison below needs values that
      // fit.
      texts.AddRow(table_.GetCellText(row, 0).c_str(), -1,
                   static_cast<uint32_t>(table_.GetItemData64(row)), 0, -1);
      for (int c = 1; c < table_.GetColumnCount(); ++c)
        texts.SetCellText(row, c, table_.GetCellText(row, c).c_str());
    }
    ASSERT_TRUE(table_.SortRows(0, sortType, true));
    ASSERT_TRUE(texts.SortRows(0, sortType, true));
    // Checked before the loop, which uses one row index for both tables.
    ASSERT_EQ(table_.GetRowCount(), texts.GetRowCount());
    for (int row = 0; row < table_.GetRowCount(); ++row) {
      EXPECT_EQ(table_.GetItemData64(row), texts.GetItemData64(row)) << "row " << row;
      for (int c = 0; c < table_.GetColumnCount(); ++c)
        EXPECT_EQ(table_.GetCellText(row, c), texts.GetCellText(row, c));
    }
    // Back to data-row order for the next sort.
    table_.SortRowsBy({});
  }
}

}  // namespace
}  // namespace evaluations
