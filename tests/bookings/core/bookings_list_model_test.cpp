// The bookings list without its window: which bookings are listed, the
// carried balance, the cells, the order, the running balance and the totals.
#include "bookings/core/bookings_list_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "data/block_layout.h"
#include "data/booking.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/foreign_lock.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

// Builds the list model against the test book and reads the results from a plain data table, with
// no window involved. Row 0 of a built table is the carried balance, so the bookings start at row
// 1.
class BookingsListModelTest : public data::test::BookingBookTest {
 protected:
  // The page account decides which bookings are listed and from which side they are seen. Account,
  // period and settings are all set before the first Rebuild, which works from them.
  CBookingsListModel Model(const foundation::CPeriod& period, BookingsViewSettings settings = {}) {
    CBookingsListModel model;
    model.SetPageAccount(kCash);
    model.SetPeriod(period);
    model.SetSettings(settings);
    return model;
  }
  // Column positions depend on which columns are shown, so the type is translated through the
  // model instead of being used as an index.
  static std::string Cell(const ui::CListDataTable& table, const CBookingsListModel& model, int row,
                          int type) {
    return table.GetCellText(row, model.PositionOf(type));
  }
  static foundation::CPeriod January() { return foundation::CPeriod(20240101u, 20240131u); }
};

TEST_F(BookingsListModelTest, ListsThePeriodWithCarriedBalanceAndTotals) {
  // Changes the cached account directly; the carried balance is built on this value. 100,00 plus
  // the 500,00 booked before the start gives the 600,00 expected below.
  data::GetAccountCache().GetByNumber(kCash).openingBalance = 10000;
  Store(kCash, kRevenue, 50000, Date(31, 12, 2023));                  // carried
  auto first = Store(kCash, kRevenue, 119000, Date(1, 1, 2024), 1);   // on the start
  auto second = Store(kCash, kOffice, -11900, Date(31, 1, 2024), 2);  // on the end
  Store(kCash, kOffice, -500, Date(1, 2, 2024));                      // after the end
  Store(kCash, kOffice, -700, CDate());                               // empty date
  Store(kBank, kRevenue, 999, Date(5, 1, 2024));                      // other account
  // Store is called without a VAT rate, so the two listed bookings are loaded again, given 19 %
  // and written back.
  for (int id : {first.GetRecordId(), second.GetRecordId()}) {
    auto booking = Load(id);
    booking.m_vatRate = 1900;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  }

  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  // The carried row and the two bookings on the first and last day. Both ends of the period are
  // included, and a booking with an empty date is left out.
  ASSERT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(model.CarriedBalance(), 60000);
  // The carried row is dated to the day before the start of the period.
  EXPECT_EQ(Cell(table, model, 0, kColText), "Saldo 31.12.2023");
  EXPECT_EQ(Cell(table, model, 0, kColBalance), "600,00");
  // A row's item data is the record id of its booking, which links the table back to the store.
  EXPECT_EQ(table.GetItemData64(1), static_cast<uint64_t>(first.GetRecordId()));
  EXPECT_EQ(Cell(table, model, 1, kColDate), "01.01.2024");
  EXPECT_EQ(Cell(table, model, 1, kColDocument), "1 ");
  EXPECT_EQ(Cell(table, model, 1, kColIncome), "1.190,00");
  EXPECT_EQ(Cell(table, model, 1, kColVatRate), "19%");
  // The VAT is taken out of the gross: 1.190,00 * 19 / 119 = 190,00, which leaves the 1.000,00 net
  // checked next.
  EXPECT_EQ(Cell(table, model, 1, kColOutputVat), "190,00");
  EXPECT_EQ(Cell(table, model, 1, kColIncomeNet), "1.000,00");
  EXPECT_EQ(Cell(table, model, 1, kColAccount), "4400");
  EXPECT_EQ(Cell(table, model, 2, kColExpense), "119,00");
  EXPECT_EQ(Cell(table, model, 2, kColInputVat), "19,00");
  // An amount shows in the column of its own kind, and the other column stays empty rather than
  // showing a zero.
  EXPECT_EQ(Cell(table, model, 2, kColIncome), "");

  // Rebuild does not fill the running balance of the booking rows; this separate step does, and it
  // returns the totals line. 600,00 + 1.190,00 = 1.790,00, less 119,00 = 1.671,00.
  const auto totals = model.UpdateBalances(table);
  EXPECT_EQ(Cell(table, model, 1, kColBalance), "1.790,00");
  EXPECT_EQ(Cell(table, model, 2, kColBalance), "1.671,00");
  EXPECT_EQ(totals[0], "<b>Gesamt:");
  EXPECT_EQ(totals[model.PositionOf(kColIncome)], "<b>1.190,00");
  EXPECT_EQ(totals[model.PositionOf(kColExpense)], "<b>119,00");
  EXPECT_EQ(totals[model.PositionOf(kColOutputVat)], "<b>190,00");
  EXPECT_EQ(totals[model.PositionOf(kColInputVat)], "<b>19,00");
  // The total of the balance column is the last running balance, not a sum over the column.
  EXPECT_EQ(totals[model.PositionOf(kColBalance)], "<b>1.671,00");
  EXPECT_EQ(totals[model.PositionOf(kColText)], "");
}

// A second build on the same table hands out the rows of the first again:
// none of their old values (a longer text, a running balance) may show.
TEST_F(BookingsListModelTest, ASecondBuildShowsOnlyTheNewValues) {
  auto booking = Store(kCash, kRevenue, 119000, Date(1, 1, 2024), 1);
  booking.m_text = "Eine lange Buchungsbeschreibung aus dem ersten Aufbau";
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  // Writes a running balance into the row, so that the next build has an old value to clear.
  model.UpdateBalances(table);
  ASSERT_EQ(Cell(table, model, 1, kColBalance), "1.190,00");

  booking.m_text = "kurz";
  booking.m_amount = 5000;
  // Both the text and the amount get shorter, so anything left over from the first build would
  // show in the cells.
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  model.Rebuild(table);
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(Cell(table, model, 1, kColText), "kurz");
  EXPECT_EQ(Cell(table, model, 1, kColIncome), "50,00");
  EXPECT_EQ(Cell(table, model, 1, kColBalance), "") << "no balance until it is worked out";
  EXPECT_EQ(model.UpdateBalances(table)[model.PositionOf(kColBalance)], "<b>50,00");
}

// Three times 2000000001 cents is 6000000003, more than a 32-bit integer can hold, so the sums
// have to run in 64 bits. The odd cents would show a loss of precision in a floating-point sum.
TEST_F(BookingsListModelTest, SumsBeyondTheRangeOfOneRecordToTheCent) {
  for (int i = 0; i < 3; ++i) Store(kCash, kRevenue, 2000000001, Date(10 + i, 1, 2024));
  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  const auto totals = model.UpdateBalances(table);
  EXPECT_EQ(totals[model.PositionOf(kColIncome)], "<b>60.000.000,03");
  EXPECT_EQ(totals[model.PositionOf(kColBalance)], "<b>60.000.000,03");
  EXPECT_EQ(Cell(table, model, 3, kColBalance), "60.000.000,03");
}

// The bookings are stored out of order on purpose. c and d share a date and have no number, so
// their record ids decide, while b comes before a because 7 is lower than 12.
TEST_F(BookingsListModelTest, OrdersByDateThenNumberThenRecordId) {
  const int a = Store(kCash, kOffice, -100, Date(5, 1, 2024), 12).GetRecordId();
  const int b = Store(kCash, kOffice, -100, Date(5, 1, 2024), 7).GetRecordId();
  const int c = Store(kCash, kOffice, -100, Date(3, 1, 2024)).GetRecordId();
  const int d = Store(kCash, kOffice, -100, Date(3, 1, 2024)).GetRecordId();
  const int e = Store(kCash, kOffice, -100, Date(2, 1, 2024), 9).GetRecordId();
  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  std::vector<uint64_t> ids;
  // The first id is 0 because the carried row belongs to no booking.
  for (int row = 0; row < table.GetRowCount(); ++row) ids.push_back(table.GetItemData64(row));
  EXPECT_EQ(ids, (std::vector<uint64_t>{0, uint64_t(e), uint64_t(c), uint64_t(d), uint64_t(b),
                                        uint64_t(a)}));
}

// The table holds the carried row, then 05.01. with number 12 and 09.01. without a number. The
// earliest possible position is 1, so nothing is placed above the carried row. On the same date
// number 3 goes before the 12, number 20 after it, and a booking without a number also after it.
TEST_F(BookingsListModelTest, InsertPositionFollowsDateAndNumber) {
  Store(kCash, kOffice, -100, Date(5, 1, 2024), 12);
  Store(kCash, kOffice, -100, Date(9, 1, 2024));
  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  // Used for the lookup alone and not stored, so the table stays the same for all cases.
  data::CBuchung probe;
  struct Case {
    CDate date;
    int32_t number;
    int position;
  } cases[] = {{Date(1, 1, 2024), 0, 1},
               {Date(5, 1, 2024), 3, 1},
               {Date(5, 1, 2024), 0, 2},
               {Date(5, 1, 2024), 20, 2},
               {Date(20, 1, 2024), 0, 3}};
  for (const auto& c : cases) {
    probe.m_date = c.date;
    probe.m_documentNumber = c.number;
    EXPECT_EQ(model.FindInsertPosition(table, probe), c.position)
        << c.date.Format() << " #" << c.number;
  }
}

// An amount of 0 leaves both amount cells empty, so the green text is what marks the row as an
// income. The running balance is still written, as 0,00 rather than as an empty cell.
TEST_F(BookingsListModelTest, ZeroIncomeShowsGreenTextAndKeepsTheBalance) {
  Store(kCash, kRevenue, 0, Date(5, 1, 2024));
  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  model.UpdateBalances(table);
  EXPECT_EQ(Cell(table, model, 1, kColText), "<green>Buchung");
  EXPECT_EQ(Cell(table, model, 1, kColIncome), "");
  EXPECT_EQ(Cell(table, model, 1, kColBalance), "0,00");
}

TEST_F(BookingsListModelTest, OpenPeriodsAndTheOpeningBalanceDate) {
  Store(kCash, kOffice, -100, Date(1, 3, 2020));
  Store(kCash, kOffice, -200, Date(1, 6, 2030));
  // A start of 0 means that the period has no beginning. The booking of 2030 still falls away
  // because of the end.
  foundation::CPeriod noStart(0u, 20240131u);
  auto model = Model(noStart);
  ui::CListDataTable table;
  model.Rebuild(table);
  EXPECT_EQ(model.CarriedBalance(), 0) << "nothing is carried without a start";
  // The carried row stays even when nothing is carried, followed by the booking of 2020.
  EXPECT_EQ(table.GetRowCount(), 2);
  // Without a start the opening balance is dated to the day before the first booking: 01.03.2020
  // gives 29.02.2020, as 2020 is a leap year.
  EXPECT_EQ(model.OpeningBalanceDate().GetYmdValue(), 20200229);

  foundation::CPeriod open(20240101u, 20240131u);
  // The flag overrides the end date, so 31.01.2024 no longer cuts off the booking of 2030.
  open.m_bOpenEnd = 1;
  model.SetPeriod(open);
  model.Rebuild(table);
  EXPECT_EQ(table.GetRowCount(), 2) << "the later booking is listed";
  // With a start again, the booking of 2020 moves out of the list and into the carried balance.
  EXPECT_EQ(model.CarriedBalance(), -100);
}

// The cash list showed a private withdrawal's VAT under "VSt" while the
// VAT report counts it as output VAT; it and its reversal now show it under
// "USt", and an ordinary expense keeps "VSt". A private deposit with VAT and
// its reversal owe none, as the VAT report counts them: no VAT shows.
TEST_F(BookingsListModelTest, APrivateWithdrawalShowsItsVatAsOutputVat) {
  constexpr int32_t kWithdrawal = 1800;
  constexpr int32_t kDeposit = 1890;
  for (const auto& [number, kind, name] :
       {std::tuple{kWithdrawal, data::kKindExpense, "Privatentnahmen"},
        std::tuple{kDeposit, data::kKindIncome, "Privateinlagen"}}) {
    data::CKonto account;
    account.m_number = number;
    account.m_kind = kind;
    account.m_name = name;
    account.m_vatRate = 1900;
    account.m_private = 1;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  }
  // Loads the same book file again after the inserts, so that the new accounts are known before
  // bookings use them.
  ASSERT_TRUE(data::LoadBook(data::GetBookStore().GetFileName()));
  const struct {
    int32_t account;
    int32_t amount;
    int day;
  } bookings[] = {{kWithdrawal, -11900, 3},
                  {kWithdrawal, 11900, 3},
                  {kOffice, -11900, 4},
                  {kDeposit, 11900, 5},
                  {kDeposit, -11900, 6}};
  for (const auto& b : bookings) {
    data::CBuchung booking = Store(kCash, b.account, b.amount, Date(b.day, 1, 2024));
    booking.m_vatRate = 1900;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  }
  auto model = Model(January());
  ui::CListDataTable table;
  model.Rebuild(table);
  ASSERT_EQ(table.GetRowCount(), 6);
  // The entry for row 0 stands for the carried row and keeps the index equal to the table row; the
  // loop starts behind it. The reversal stays in the output VAT column with a red minus instead of
  // changing over to input VAT.
  const char* expected[][2] = {{"", ""},      {"19,00", ""}, {"<red>-19,00", ""},
                               {"", "19,00"}, {"", ""},      {"", ""}};
  for (int row = 1; row < 6; ++row) {
    EXPECT_EQ(Cell(table, model, row, kColOutputVat), expected[row][0]) << row;
    EXPECT_EQ(Cell(table, model, row, kColInputVat), expected[row][1]) << row;
  }
}

// A private deposit of 107,00 at 7 % showed an empty VAT cell (no VAT is
// owed) but 100,00 as its net, and its reversal -100,00, while the totals
// and the profit and loss count 107,00: where no VAT is owed the net is the
// gross, on the rows and in the sums. A withdrawal's net stays its net.
TEST_F(BookingsListModelTest, APrivateDepositsNetIsItsGross) {
  constexpr int32_t kWithdrawal = 1800;
  constexpr int32_t kDeposit = 1890;
  for (const auto& [number, kind, name] :
       {std::tuple{kWithdrawal, data::kKindExpense, "Privatentnahmen"},
        std::tuple{kDeposit, data::kKindIncome, "Privateinlagen"}}) {
    data::CKonto account;
    account.m_number = number;
    account.m_kind = kind;
    account.m_name = name;
    account.m_vatRate = 700;
    account.m_private = 1;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  }
  ASSERT_TRUE(data::LoadBook(data::GetBookStore().GetFileName()));
  const struct {
    int32_t account;
    int32_t amount;
    int day;
  } bookings[] = {{kDeposit, 10700, 3}, {kDeposit, -10700, 4}, {kWithdrawal, -10700, 5}};
  for (const auto& b : bookings) {
    data::CBuchung booking = Store(kBank, b.account, b.amount, Date(b.day, 1, 2024));
    booking.m_vatRate = 700;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  }
  auto model = Model(January());
  // Replaces the cash account that the helper sets, because these bookings are on the bank. It has
  // to come before Rebuild.
  model.SetPageAccount(kBank);
  ui::CListDataTable table;
  model.Rebuild(table);
  const auto totals = model.UpdateBalances(table);
  ASSERT_EQ(table.GetRowCount(), 4);
  const struct {
    const char* incomeNet;
    const char* expenseNet;
    const char* outputVat;
  } expected[] = {{"107,00", "", ""}, {"<red>-107,00", "", ""}, {"", "100,00", "7,00"}};
  // The expectations have no entry for the carried row, hence the index row - 1.
  for (int row = 1; row < 4; ++row) {
    const auto& e = expected[row - 1];
    EXPECT_EQ(Cell(table, model, row, kColIncomeNet), e.incomeNet) << row;
    EXPECT_EQ(Cell(table, model, row, kColExpenseNet), e.expenseNet) << row;
    EXPECT_EQ(Cell(table, model, row, kColOutputVat), e.outputVat) << row;
    EXPECT_EQ(Cell(table, model, row, kColInputVat), "") << row;
  }
  // 107,00 and its reversal of -107,00 add up to 0, and a total of 0 is shown as an empty text.
  EXPECT_EQ(totals[model.PositionOf(kColIncomeNet)], "");
  EXPECT_EQ(totals[model.PositionOf(kColExpenseNet)], "<b>100,00");
}

// The numbers are column types in display order. Without VAT the types 4 to 8 go, and asking for
// net amounts does not bring 7 and 8 back. The last row adds the cost column 11 and drops 1, 7, 8
// and 12.
TEST(BookingColumns, ShownColumnsFollowTheSettings) {
  struct Case {
    BookingsViewSettings settings;
    std::vector<int> shown;
  } cases[] = {
      {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
      {{.usesVat = 0}, {0, 1, 2, 3, 9, 10, 12}},
      {{.usesVat = 0, .showNet = 1}, {0, 1, 2, 3, 9, 10, 12}},
      {{.costColumn = 1, .showDocument = 0, .showText = 0, .showNet = 0},
       {0, 2, 3, 4, 5, 6, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownBookingColumns(c.settings), c.shown)
        << c.settings.usesVat << c.settings.costColumn << c.settings.showDocument
        << c.settings.showText << c.settings.showNet;
  }
  EXPECT_EQ(DefaultBookingColumnWidths(true)[kColDate], 8);
  EXPECT_EQ(DefaultBookingColumnWidths(false)[kColDate], 13);
}

// Tags are skipped and the digits are read as one number of cents, with points and commas ignored.
// That turns "1.234,56" into 123456 and "1,2,3" into 123. A cell without digits counts as 0.
TEST(BookingColumns, AmountCellsReadAsCents) {
  struct Case {
    const char* cell;
    int64_t cents;
  } cases[] = {
      {"1.234,56", 123456}, {"<red>-12,00", -1200}, {"<gray>0,19", 19}, {"", 0}, {"abc", 0},
      {"<b>", 0},           {"1,2,3", 123}};
  for (const auto& c : cases) EXPECT_EQ(ParseAmountCell(c.cell), c.cents) << c.cell;
}

// The document number fills the upper 32 bits, the flag bit 31 and the date as yyyymmdd the bits
// below. 20240203 is smaller than 2 to the power of 31, so the date cannot reach the flag. With no
// number, no flag and an empty date the key is 0.
TEST(BookingColumns, SortKeyPacksNumberKindAndDate) {
  EXPECT_EQ(MakeBookingSortKey(7, true, CDate(3, 2, 2024)), (7ull << 32) | (1ull << 31) | 20240203);
  EXPECT_EQ(MakeBookingSortKey(0, false, CDate()), 0u);
}

// The balances and totals come from the rows' values; they must be what the
// list's texts read as: the running balance of the income and expense cells
// in display order, and each amount column's sum.
TEST_F(BookingsListModelTest, BalancesAndTotalsFromValuesMatchTheTexts) {
  // A negative opening balance makes the running balance start below zero, so the red format is
  // covered as well.
  data::GetAccountCache().GetByNumber(kCash).openingBalance = -2500;
  Store(kCash, kRevenue, 119000, Date(31, 12, 2023), 4);
  Store(kCash, kOffice, -11900, Date(31, 12, 2023));
  Store(kCash, kOffice, -11900, Date(31, 12, 2023), 4);  // tie on date and number
  Store(kCash, kRevenue, -5000, Date(2, 1, 2024));       // negative income
  Store(kCash, kOffice, 700, Date(2, 1, 2024));          // positive expense
  Store(kBank, kCash, 30000, Date(3, 1, 2024));          // transfer seen from the cash side
  Store(kCash, kRevenue, 0, Date(4, 1, 2025));
  Store(kCash, kOffice, -2000000001, Date(5, 1, 2025));
  // The period starts on the day of the earliest bookings. All eight are therefore listed and row
  // 0 holds just the opening balance of -25,00.
  auto model = Model(foundation::CPeriod(20231231u, 20251231u));
  ui::CListDataTable table;
  model.Rebuild(table);
  const auto totals = model.UpdateBalances(table);
  // The carried row and eight bookings, the one with amount 0 included.
  ASSERT_EQ(table.GetRowCount(), 9);

  const int balance = model.PositionOf(kColBalance);
  // Works the balance out a second time from the displayed texts alone, independently of the
  // values that the model sums.
  int64_t running = ParseAmountCell(table.GetCellText(0, balance));
  EXPECT_EQ(running, -2500);
  for (int row = 1; row < table.GetRowCount(); ++row) {
    const std::string in = Cell(table, model, row, kColIncome);
    // An empty income cell means the row is an expense or has amount 0. Expenses are subtracted; a
    // reversed one reads as negative there, so subtracting it adds the 7,00 back. For the zero
    // booking both cells are empty and the balance stays as it is.
    running +=
        in.empty() ? -ParseAmountCell(Cell(table, model, row, kColExpense)) : ParseAmountCell(in);
    EXPECT_EQ(Cell(table, model, row, kColBalance),
              foundation::FormatAmountGroupedRedIfNegative(running))
        << "row " << row;
  }
  for (const int type :
       {kColIncome, kColExpense, kColOutputVat, kColInputVat, kColIncomeNet, kColExpenseNet}) {
    int64_t sum = 0;
    for (int row = 0; row < table.GetRowCount(); ++row)
      sum += ParseAmountCell(Cell(table, model, row, type));
    // A column whose amounts add up to 0 gets an empty total, without the bold tag.
    EXPECT_EQ(totals[model.PositionOf(type)],
              sum ? "<b>" + foundation::FormatAmountGroupedRedIfNegative(sum) : "")
        << "column " << type;
  }
  // After the loop the recomputed balance is the one of the last row, and the totals line must
  // repeat it.
  EXPECT_EQ(totals[balance], "<b>" + foundation::FormatAmountGroupedRedIfNegative(running));
}

// Each amount cell shows exactly the cents that the sums take for it.
TEST(BookingColumns, AmountCellsShowTheirValues) {
  CBookingsListModel model;
  model.SetSettings({});
  for (const int kind : {1, 2}) {
    for (const bool taxFreeEu : {false, true}) {
      // INT32_MIN + 1 is the lowest value whose negation still fits into 32 bits; INT32_MIN itself
      // cannot be negated there.
      for (const int32_t gross : {0, 1, -1, 119000, -119000, INT32_MAX, INT32_MIN + 1}) {
        BookingRowValues row;
        row.kind = kind;
        row.taxFreeEu = taxFreeEu;
        row.gross = gross;
        row.net = gross / 2;
        // Taking the rest instead of a second half keeps net plus VAT equal to the gross for odd
        // amounts: 1 splits into 0 and 1. It also gives rows where one cell is empty while another
        // is not.
        row.vat = gross - gross / 2;
        for (const int type : {kColIncome, kColExpense, kColOutputVat, kColInputVat, kColIncomeNet,
                               kColExpenseNet}) {
          const std::string text = model.CellText(type, row);
          EXPECT_EQ(ParseAmountCell(text), BookingCellAmount(type, row))
              << text << " kind " << kind << " type " << type;
          // An empty cell and an amount of 0 must go together, so no cell shows a zero and no
          // counted amount stays hidden.
          EXPECT_EQ(text.empty(), BookingCellAmount(type, row) == 0) << text;
        }
      }
    }
  }
}

// Another program holds the second half of the bookings: for 1.6 s the list
// waits and comes whole; past the operation's wait it stays empty rather
// than showing the first half as the month, its totals line says the book
// was not read, and the user is told once.
TEST_F(BookingsListModelTest, AHeldBookListsEveryBookingOrNone) {
  constexpr int kBookings = 20;
  data::CBuchung middle;
  for (int i = 0; i < kBookings; ++i) {
    const data::CBuchung booking = Store(kCash, kRevenue, 100, Date(1 + i, 1, 2024), i + 1);
    // Keeps the eleventh of the twenty bookings, whose position in the file is where the lock
    // begins.
    if (i == kBookings / 2) middle = booking;
  }
  // The byte offset of the booking's first block. The bookings stored before it stay readable,
  // which is what would tempt a list to show half a month.
  const off_t from = static_cast<off_t>(data::kBlockSize) * middle.GetFirstBlock();
  {
    taldor::test::ForeignLock lock(path_, from);
    ASSERT_TRUE(lock.Locked());
    // Releases the lock from a second thread, because this one is busy inside Rebuild, waiting for
    // the blocks.
    std::thread release([&lock] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1600));
      lock.Release();
    });
    auto model = Model(January());
    ui::CListDataTable table;
    EXPECT_TRUE(model.Rebuild(table));
    // The thread holds a reference to the lock, so it must have ended before the lock goes out of
    // scope at the end of this block.
    release.join();
    // All twenty bookings and the carried row. A wait that ends in time leaves no message either.
    EXPECT_EQ(table.GetRowCount(), kBookings + 1);
    EXPECT_TRUE(ui_.messages.empty());
  }
  // Nothing releases this second lock while Rebuild runs, so the wait runs out and Rebuild reports
  // the failure with false.
  taldor::test::ForeignLock lock(path_, from);
  ASSERT_TRUE(lock.Locked());
  auto model = Model(January());
  ui::CListDataTable table;
  EXPECT_FALSE(model.Rebuild(table));
  // Even the carried row is missing, since a balance without its bookings would look like an empty
  // month.
  EXPECT_EQ(table.GetRowCount(), 0);
  // The totals line says that the book was not read, and sums nothing.
  const std::vector<std::string> totals = model.UpdateBalances(table);
  EXPECT_EQ(totals[model.PositionOf(kColIncome)], "");
  EXPECT_EQ(totals[model.TextColumn()], "Buch nicht gelesen");
  // One message in all: UpdateBalances on the unread list adds no second one.
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
}

}  // namespace
}  // namespace bookings
