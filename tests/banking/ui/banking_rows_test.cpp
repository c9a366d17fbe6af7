// The row and totals texts of the banking pages.
#include "banking/ui/banking_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/amounts.h"
#include "ui/controls/core/multiline_list_layout.h"

namespace banking {
namespace {

using foundation::CDate;

// Amounts are whole cents, so -100 is one euro going out. CDate takes day, month, year, which
// makes the date 3 June 2024. Tests set further fields on the returned item before they build a
// row from it.
CBankingItem Item(int32_t amount, int32_t fee = 0) {
  CBankingItem item;
  item.m_amount = amount;
  item.m_fee = fee;
  item.m_currency = "EUR";
  item.m_date = CDate(3, 6, 2024);
  return item;
}

TEST(BankingRows, PayerAndPurposeCell) {
  struct Case {
    std::string name, purpose, sepa;
    bool sepaFlag;
    std::string expected;
  };
  // With a name, the cell is the name, a line feed and the first purpose line. Only the line feed
  // ends a line, so the carriage return of "Zeile 1\r\n" stays in the expected text. Without a
  // name, the first two purpose lines are joined with nothing between them and the third is
  // dropped. The SEPA purpose replaces the raw one only when the flag is set and the text is not
  // empty; the last case falls back to "roh".
  for (const Case& c : {
           Case{"Shop", "Zeile 1\r\nZeile 2", "", false, "Shop\nZeile 1\r"},
           Case{"", "Zeile 1\nZeile 2\nZeile 3", "", false, "Zeile 1Zeile 2"},
           Case{"", "Nur eine", "", false, "Nur eine"},
           Case{"Shop", "SVWZ+roh", "Rechnung 5", true, "Shop\nRechnung 5"},
           Case{"Shop", "roh", "", true, "Shop\nroh"},
       }) {
    CBankingItem item = Item(-100);
    item.SetCounterpartyName(c.name);
    item.SetPurpose(c.purpose);
    item.m_sepaPurpose = c.sepa;
    item.m_flags[kItemFlagSepa] = c.sepaFlag ? 1 : 0;
    const TransactionRow row = BuildTransactionRow(item, 0, {}, {});
    EXPECT_EQ(row.cells[2], c.expected) << c.name << "/" << c.purpose;
  }
}

// A payer's text held the list's colour tags: "Mahnung<red>" drew the line
// red and dropped the tag. It shows as written, on screen and in the file.
TEST(BankingRows, APayersTagsShowAsWrittenAndColourNothing) {
  CBankingItem item = Item(-100);
  item.SetCounterpartyName("Mahnung<red>");
  item.SetPurpose("<b>Konto<green>");
  item.m_bookingText = "<gray>Lastschrift";
  const TransactionRow row = BuildTransactionRow(item, 0, {}, {});
  // Each colour gets its own number, so a tag taken as a colour would move line.color away from 1,
  // the plain text colour.
  ui::MultiLineColors colors;
  colors.text = 1;
  colors.red = 2;
  colors.green = 3;
  colors.gray = 4;
  for (const std::string& cell : {row.cells[1], row.cells[2]}) {
    for (const ui::MultiLineTextLine& line : ui::MultiLineCellLines(cell, colors, false)) {
      EXPECT_EQ(line.color, 1u) << cell;
      EXPECT_FALSE(line.bold) << cell;
    }
  }
  // Index 0 is the header line, so index 1 is the data row. The line feed between payer and
  // purpose becomes a space in the file.
  EXPECT_EQ(ui::MultiLineCsvLines({"Text", "Zahler"}, {{row.cells[1], row.cells[2]}}, ";")[1],
            "<gray>Lastschrift;Mahnung<red> <b>Konto<green>");
}

TEST(BankingRows, ReturnDebitShowsOriginalAmountAndCompensationAsFee) {
  CBankingItem item = Item(-1300);
  // The two parts make up the item's amount: 1000 + 300 = 1300 cents. They are stored positive and
  // shown negated, -10,00 in the amount cell and -3,00 in the fee cell, although m_fee is 0 here.
  item.m_originalAmount = 1000;
  item.m_compensationAmount = 300;
  const TransactionRow row = BuildTransactionRow(item, 0, {}, {});
  EXPECT_EQ(row.cells[4], foundation::FormatAmountGroupedRedIfNegative(-1000, "EUR"));
  EXPECT_EQ(row.cells[5], foundation::FormatAmountGroupedRedIfNegative(-300, "EUR"));
  EXPECT_EQ(BuildTransactionRow(Item(500), 0, {}, {}).cells[5], "") << "no fee, empty cell";
}

TEST(BankingRows, RecognitionColumnAndImageDependOnTheTab) {
  foundation::CIdStringList names;
  names.Add(7, "Miete");
  RuleSymbols symbols;
  // The two lists are matched by index: rule 7 stands at index 0, so its image is symbol 4.
  symbols.ruleIds = {7};
  symbols.symbols = {4};
  CBankingItem item = Item(-100);
  item.m_ruleId = 7;
  item.m_bookingAccounts = "4900,4970";
  // The second argument is the tab. Tab 0 shows the rule's name and image; tab 1 shows the booking
  // accounts and, with -1, no image, although the item still has its rule.
  const TransactionRow fresh = BuildTransactionRow(item, 0, names, symbols);
  EXPECT_EQ(fresh.cells[3], "<green>Miete");
  EXPECT_EQ(fresh.image, 4);
  const TransactionRow booked = BuildTransactionRow(item, 1, names, symbols);
  EXPECT_EQ(booked.cells[3], "4900,4970");
  EXPECT_EQ(booked.image, -1);
  item.m_ruleId = 9;
  EXPECT_EQ(BuildTransactionRow(item, 0, names, symbols).cells[3], "<green>")
      << "a rule missing from the names gives an empty name";
}

// Fault guarded: under a book currency written "€" or "Euro" the banks'
// "EUR" amounts were summed as another currency, and the total read 0,00.
TEST(BankingRows, TotalsCountRowsAndSumTheProgramCurrency) {
  struct Case {
    std::vector<std::vector<std::string>> rows;
    std::string count, recognised;
    int64_t amount;
    const char* book = "EUR";  // the book's currency text
  };
  const std::string a = foundation::FormatAmountGroupedRedIfNegative(-123456, "EUR");
  const std::string b = foundation::FormatAmountGroupedRedIfNegative(1000, "EUR");
  // GetGlobalCurrency with an argument sets the currency for the whole process. The destructor
  // puts "EUR" back however the test ends, so later tests do not inherit "Euro".
  const struct RestoreCurrency {
    ~RestoreCurrency() { foundation::GetGlobalCurrency("EUR"); }
  } restore;
  // The totals are built from the cell texts, not from items: -123456 + 1000 gives -122456. The
  // USD row is counted but not summed. Without a recognised row the text is empty rather than a
  // zero.
  for (const Case& c : {
           Case{{}, "0 Umsätze", "", 0},
           Case{{{"", "", "", "", a, ""}}, "1 Umsatz", "", -123456},
           Case{{{"", "", "", "<green>R", a, ""}, {"", "", "", "", b, ""}},
                "2 Umsätze",
                "<green>1 erkannt",
                -122456},
           Case{{{"", "", "", "", a, ""}, {"", "", "", "", "5,00 USD", ""}},
                "2 Umsätze",
                "",
                -123456},
           Case{{{"", "", "", "", a, ""}, {"", "", "", "", b, ""}}, "2 Umsätze", "", -122456, "€"},
           Case{{{"", "", "", "", a, ""}}, "1 Umsatz", "", -123456, "Euro"},
       }) {
    SCOPED_TRACE(std::string(c.book) + " " + std::to_string(c.rows.size()));
    // Must come before the totals are built, as they follow the global currency. The row texts in
    // a and b keep their "EUR" spelling.
    foundation::GetGlobalCurrency(c.book);
    const TransactionTotals totals = BuildTransactionTotals(c.rows);
    EXPECT_EQ(totals.count, c.count);
    EXPECT_EQ(totals.recognised, c.recognised);
    EXPECT_EQ(totals.amount, foundation::FormatAmountGroupedRedIfNegative(c.amount, c.book));
  }
}

TEST(BankingRows, BankAccountRowMarksDeactivatedAndCurrentFetchDates) {
  const CDate today(10, 6, 2024);
  CBankingKonto csv;
  csv.m_kind = kBankKindCsv;
  csv.m_name = "Giro";
  csv.m_bookingAccount = 1200;
  csv.m_fetchDate = today;
  csv.m_balances.SetValue("EUR", 150000);
  csv.m_balances.SetValue("USD", -200);
  // CHF is set last but would sort first, so its absence from cell 2 shows that the first two
  // balances are taken in the order they were set.
  csv.m_balances.SetValue("CHF", 1);
  std::vector<std::string> cells = BuildBankAccountRow(csv, 3, today);
  EXPECT_EQ(cells[0], "Giro\nCSV-Import");
  EXPECT_EQ(cells[2], foundation::FormatAmountGroupedRedIfNegative(150000, "EUR") + "\n" +
                          foundation::FormatAmountGroupedRedIfNegative(-200, "USD"))
      << "only two balances";
  EXPECT_EQ(cells[3], "<green>" + today.Format());
  EXPECT_EQ(cells[4], "3");

  // The second row is both deactivated and last fetched the day before. Each line of the name cell
  // needs its own gray tag, and a count of 0 gives an empty cell instead of "0".
  csv.m_deactivated = 1;
  csv.m_fetchDate = CDate(9, 6, 2024);
  cells = BuildBankAccountRow(csv, 0, today);
  EXPECT_EQ(cells[0], "<gray>Giro\n<gray>CSV-Import");
  EXPECT_NE(cells[1].find("\n<gray>deaktiviert"), std::string::npos) << cells[1];
  EXPECT_EQ(cells[3], "<gray>" + CDate(9, 6, 2024).Format());
  EXPECT_EQ(cells[4], "");
}

TEST(BankingRows, BookedTabFiltersByPeriod) {
  foundation::CPeriod june(1, 6, 2024, 30, 6, 2024);
  CBankingItem item = Item(1);
  item.m_flags[kItemFlagBooked] = 1;
  struct Case {
    CDate date;
    bool openEnd;
    bool shown;
  };
  // Both ends of the period belong to it. An open end lifts only the upper limit: 1 July then
  // shows, while 31 May stays hidden. An empty date is hidden even with an open end.
  for (const Case& c : {Case{CDate(1, 6, 2024), false, true}, Case{CDate(30, 6, 2024), false, true},
                        Case{CDate(1, 7, 2024), false, false}, Case{CDate(1, 7, 2024), true, true},
                        Case{CDate(31, 5, 2024), true, false}, Case{CDate(), true, false}}) {
    item.m_date = c.date;
    june.m_bOpenEnd = c.openEnd ? 1 : 0;
    EXPECT_EQ(ShowsOnTab(item, 1, june), c.shown) << c.date.Format() << " " << c.openEnd;
    // A booked item stays off tab 0 whatever its date and the period.
    EXPECT_FALSE(ShowsOnTab(item, 0, june));
  }
}

}  // namespace
}  // namespace banking
