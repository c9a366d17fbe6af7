// The months table: income or expenses per account and month of one year.
#include "evaluations/core/booking_reports_months.h"

#include <gtest/gtest.h>

#include "tests/evaluations/report_test_support.h"

namespace evaluations::test {
namespace {

// Sums one year's bookings by account and month and compares the table's text dump. Each test
// fills the book before it builds the table, since the options only select from what is booked.
// Amounts are whole cents, so 26570 prints as 265,70.
class MonthsTableTest : public ReportBookTest {};

TEST_F(MonthsTableTest, ExpensesGrossPerAccountAndMonth) {
  BookTheYear();
  // A positive amount on an expense account lowers its month: February's 23,80 for paper less
  // 20,00 leaves 3,80.
  Book(kCash, kOffice, 2000, 1900, foundation::CDate(20, 2, 2024), "Gutschrift");
  MonthsTableOptions options;
  options.year = 2024;
  options.kind = 2;
  const MonthsTable table = BuildMonthsTable(options).value();
  ASSERT_EQ(table.columns.size(), 14u);
  EXPECT_EQ(table.columns[0].title, "Konto");
  EXPECT_EQ(table.columns[3].title, "März");
  EXPECT_EQ(table.columns[13].title, "Summe");
  EXPECT_EQ(table.columns[13].widthChars, 12);
  EXPECT_EQ(table.columns[0].widthChars, 20);
  EXPECT_EQ(table.columns[5].format, 1);
  // The totals have no cell for the account title, so index 12 is the year's sum, shown in column
  // 13.
  EXPECT_EQ(table.totals[12], 380 + 1190 + 20000 + 5000);
  EXPECT_EQ(table.Dump(), R"golden(1800 Privatentnahmen|||||||50,00||||||50,00  #1800
4900 Bürobedarf||3,80||||||||||11,90|15,70  #4900
5425 Innergem. Erwerb|||||||200,00||||||200,00  #5425
Summe|0,00|3,80|0,00|0,00|0,00|0,00|250,00|0,00|0,00|0,00|0,00|11,90|265,70
)golden");
}

// Net, a deposit with VAT counts whole: it is no supply and owes no VAT.
TEST_F(MonthsTableTest, IncomeNetWithGroupsForTheBank) {
  BookTheYear();
  // Adds 20,00 net to March; with 50,00 net from the books at 7 % the shared sales row shows
  // 70,00.
  Book(kBank, kSales, 2380, 1900, foundation::CDate(7, 3, 2024), "Bank");
  Book(kBank, kPrivateIncome, 10700, 700, foundation::CDate(6, 4, 2024), "Einlage Ware");
  MonthsTableOptions options;
  options.year = 2024;
  options.kind = 1;
  options.net = true;
  options.financeAccount = kBank;
  options.excludedAccounts = {kTaxFreeEuSales};
  const MonthsTable table = BuildMonthsTable(options).value();
  EXPECT_EQ(table.Dump(), R"golden(1890 Privateinlagen||||107,00|||300,00||||||407,00  #1890
Erlöse|||70,00||||||||||70,00  #4300
4320 Erlöse EU-Land||||||303,33|||||||303,33  #4320
Summe|0,00|0,00|70,00|107,00|0,00|303,33|300,00|0,00|0,00|0,00|0,00|0,00|780,33
)golden");
}

TEST_F(MonthsTableTest, YearWithoutBookings) {
  BookTheYear();
  MonthsTableOptions options;
  // No booking falls in 2030: no account gets a row, yet the sum line still prints its thirteen
  // zeros.
  options.year = 2030;
  const MonthsTable table = BuildMonthsTable(options).value();
  EXPECT_TRUE(table.rows.empty());
  EXPECT_EQ(table.Dump(),
            R"golden(Summe|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00
)golden");
}

}  // namespace
}  // namespace evaluations::test
