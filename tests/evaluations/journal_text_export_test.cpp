// The journal's text export: fields, cleaned texts, collective bookings on
// merge accounts, replaced account numbers, and the ANSI file bytes.
#include "evaluations/core/journal_text_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/account.h"
#include "data/record_store.h"
#include "tests/evaluations/report_test_support.h"

namespace evaluations {
namespace {

using foundation::CDate;
using test::kBank;
using test::kCash;
using test::kOffice;
using test::kSales;

// Feeds bookings to the export functions and checks the resulting text, mostly with bookings built
// in memory by Make and passed on as pointers by Rows. BuildJournalTextExport puts a header in
// front and merges bookings on the accounts it is given, so expected line counts are one higher
// than the data lines and lines[1] is the first booking. Only the last two tests go through the
// book store, to collect the account settings and to load a period.
data::CBuchung Make(int32_t finance, int32_t contra, int32_t amount, int32_t rate, CDate date,
                    const std::string& text) {
  data::CBuchung booking;
  booking.m_financeAccount = finance;
  booking.m_bookingAccount = contra;
  booking.m_amount = amount;
  booking.m_vatRate = rate;
  booking.m_date = date;
  booking.m_text = text;
  return booking;
}

// The pointers refer to the elements of the vector passed in, so that vector must outlive the
// result and must not grow meanwhile.
std::vector<const data::CBuchung*> Rows(const std::vector<data::CBuchung>& bookings) {
  std::vector<const data::CBuchung*> rows;
  for (const auto& booking : bookings) rows.push_back(&booking);
  return rows;
}

class JournalTextExportTest : public test::ReportBookTest {};

TEST_F(JournalTextExportTest, CleansTheTextForTheSeparator) {
  // No cleaned text may contain the separator or a line break, or a row would split. A semicolon
  // becomes a comma even when the separator is a tab, a tab is dropped, and CR LF together give
  // one space.
  const struct {
    const char* text;
    const char* separator;
    const char* expected;
  } cases[] = {
      {"a;b", ";", "a,b"},    {"a\tb;c", "\t", "ab,c"},
      {"a\r\nb", ";", "a b"}, {"a;b\tc", "\t", "a,bc"},
      {"", ";", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CleanJournalExportText(c.text, c.separator), c.expected) << c.text;
}

TEST_F(JournalTextExportTest, HeaderAndLineFields) {
  EXPECT_EQ(JournalTextExportHeader(";"), "DATUM;BELEG;KONTO;GEGENKTO.;BETRAG;MWST.;BUCHUNGSTEXT");
  // -5 cents must come out as -0,05, with sign and leading zero. The rate is written with two
  // decimals, 19,00 %, unlike the 19% of the list cell.
  data::CBuchung booking = Make(kCash, kOffice, -5, 1900, CDate(2, 1, 2024), "Porto; Briefe");
  booking.m_documentNumber = 12;
  const std::string line = JournalTextExportLine(booking, ";");
  EXPECT_EQ(line, CDate(2, 1, 2024).Format() + ";12;" + data::FormatAccountNumber(kCash) + ";" +
                      data::FormatAccountNumber(kOffice) + ";-0,05;19,00 %;Porto, Briefe");
  // Number 0 means no document number. The field is left empty but keeps its separators, so the
  // later columns do not shift.
  booking.m_documentNumber = 0;
  booking.m_amount = 123456;
  EXPECT_NE(JournalTextExportLine(booking, "\t").find("\t\t"), std::string::npos)
      << "empty document field kept";
  EXPECT_NE(JournalTextExportLine(booking, "\t").find("\t1234,56\t"), std::string::npos)
      << "no grouping";
}

TEST_F(JournalTextExportTest, CollectiveBookingsOnMergeAccounts) {
  JournalExportAccounts accounts;
  // Only this account merges; bookings on kSales stay separate lines even when they are alike.
  accounts.merge.insert(kOffice);
  const auto count = [&](const std::vector<data::CBuchung>& bookings) {
    return BuildJournalTextExport(Rows(bookings), accounts, ";");
  };
  // 100 and -100 sum to 0: nothing is merged.
  std::vector<std::string> lines =
      count({Make(kCash, kOffice, 100, 1900, CDate(2, 1, 2024), "a"),
             Make(kCash, kOffice, -100, 1900, CDate(3, 1, 2024), "b")});
  // The header and both bookings.
  EXPECT_EQ(lines.size(), 3u) << "sum 0";

  // 100, -100 and 50: one line of 0,50 dated on the latest date.
  lines = count({Make(kCash, kOffice, 100, 1900, CDate(2, 1, 2024), "a"),
                 Make(kCash, kOffice, -100, 1900, CDate(9, 1, 2024), "b"),
                 Make(kCash, kOffice, 50, 1900, CDate(5, 1, 2024), "c")});
  ASSERT_EQ(lines.size(), 2u);
  // The latest date belongs to the second of the three bookings, so neither the first nor the last
  // one supplies it. The date is the first field, hence the comparison of the line's beginning.
  EXPECT_EQ(lines[1].substr(0, CDate(9, 1, 2024).Format().size()), CDate(9, 1, 2024).Format());
  EXPECT_NE(lines[1].find(";0,50;"), std::string::npos) << lines[1];
  // The count covers all three bookings, including the two whose amounts cancel out.
  EXPECT_NE(lines[1].find("Sammelbuchung (3 Buchungen)"), std::string::npos) << lines[1];

  // Different VAT rates, other finance account or a non-merge account stay apart;
  // different EU countries are merged.
  std::vector<data::CBuchung> mixed = {Make(kCash, kOffice, 100, 1900, CDate(2, 1, 2024), "a"),
                                       Make(kCash, kOffice, 100, 700, CDate(2, 1, 2024), "b"),
                                       Make(kBank, kOffice, 100, 1900, CDate(2, 1, 2024), "c"),
                                       Make(kCash, kSales, 100, 1900, CDate(2, 1, 2024), "d"),
                                       Make(kCash, kSales, 100, 1900, CDate(2, 1, 2024), "e"),
                                       Make(kCash, kOffice, 100, 1900, CDate(2, 1, 2024), "f")};
  mixed[5].m_euCountry = 6;
  lines = count(mixed);
  // Header, a+f, b, c, d and e make six lines. d and e agree in accounts and rate, but their
  // account is not in the merge set.
  EXPECT_EQ(lines.size(), 6u) << "a+f merged, the rest apart";

  // An amount of 0 is written like any other; a null row is skipped.
  const data::CBuchung zero = Make(kCash, kSales, 0, 0, CDate(2, 1, 2024), "null");
  lines = BuildJournalTextExport({&zero, nullptr}, accounts, ";");
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(JournalTextExportTest, ReplacementNumbersFromTheAccounts) {
  data::CKonto office;
  data::CKonto account;
  while (account.ReadNext()) {
    // Copies the stored record, so the update below changes an existing account and keeps its
    // other fields.
    if (account.m_number == kOffice) office = account;
  }
  office.m_replaceNumber = 1;
  office.m_replacementNumber = 4930;
  office.m_mergeBookings = 1;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(office));
  // Collected only after the update, because the settings are read from the stored accounts.
  const JournalExportAccounts accounts = CollectJournalExportAccounts().value();
  EXPECT_EQ(accounts.replacements.at(kOffice), 4930);
  EXPECT_EQ(accounts.merge.count(kOffice), 1u);
  const data::CBuchung booking = Make(kCash, kOffice, -100, 0, CDate(2, 1, 2024), "x");
  const auto lines = BuildJournalTextExport({&booking}, accounts, ";");
  // The separators on both sides make sure that the replacement number fills a whole field. The
  // booking itself still carries kOffice; the number is exchanged only in the written line.
  EXPECT_NE(lines[1].find(";" + data::FormatAccountNumber(4930) + ";"), std::string::npos)
      << lines[1];
}

TEST_F(JournalTextExportTest, LoadsTheBookingsOfThePeriod) {
  // The dates are the day before the period, its first day and the day after its end, so the start
  // date counts as inside.
  Book(kCash, kSales, 100, 0, CDate(31, 12, 2023), "before");
  Book(kCash, kSales, 100, 0, CDate(1, 1, 2024), "in");
  Book(kCash, kSales, 100, 0, CDate(1, 2, 2024), "after");
  const auto bookings = LoadPeriodBookings(foundation::CPeriod(20240101u, 20240131u)).value();
  // Must hold before begin() is dereferenced below.
  ASSERT_EQ(bookings.size(), 1u);
  EXPECT_EQ(bookings.begin()->second.m_text, "in");
}

}  // namespace
}  // namespace evaluations
