// The booking search filter and the booking selection of the evaluations.
#include "data/booking_filter.h"

#include <gtest/gtest.h>

#include "data/booking_selection.h"
#include "foundation/amounts.h"
#include "foundation/ini_settings.h"
#include "foundation/typed_amount.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/typed_amounts.h"

namespace data::test {
namespace {

// Tests two ways of picking bookings: a search filter filled from a typed term, and a selection
// whose criteria are set field by field. Search scripts the fake dialog, so the term passes
// through EditWithSearchDialog into the filter. The tests then check the amount, document number
// and text read from it, or hand bookings built by Make to Matches. Tests that read amounts first
// call GetGlobalDecimalSeparator with a comma, because their terms are written that way. Both the
// filter and the selection also exist as program-wide objects, so criteria left in them last until
// Reset.
class BookingFilterTest : public BookingBookTest {
 protected:
  // The booking exists only in memory. A test that needs a record id has to insert it first, as
  // SelectionTable does. Amounts are in cents, and the default text "Buchung" is what a text
  // criterion is compared with when a row gives no other.
  static CBuchung Make(int32_t finance, int32_t contra, int32_t amount, foundation::CDate date,
                       const std::string& text = "Buchung", int32_t number = 0,
                       int32_t marking = 0) {
    CBuchung booking;
    booking.m_financeAccount = finance;
    booking.m_bookingAccount = contra;
    booking.m_amount = amount;
    booking.m_date = date;
    booking.m_text = text;
    booking.m_documentNumber = number;
    booking.m_marking = marking;
    return booking;
  }
  // Runs the search dialog with `term` typed.
  static void Search(CBookingFilter& filter, const std::string& term) {
    // The cast is unchecked, so it holds only while the installed dialogs are a FakeDialogs.
    FakeDialogs* dialogs = static_cast<FakeDialogs*>(&BookingDialogs());
    // The term is captured by value because the handler stays installed after Search returns. A
    // captured reference would dangle if the dialog ran again later. Returning true stands for OK.
    dialogs->search = [term](SearchDialogValues& v) {
      v.term = term;
      return true;
    };
    // A failed assertion here leaves only Search. The calling test goes on and checks a filter
    // that did not take the term.
    ASSERT_TRUE(filter.EditWithSearchDialog(nullptr));
  }
};

// A comma makes the term an amount in cents without its sign, so "-3,5" gives 350. Plain digits,
// also after "#", give a document number: "123456" does, while the seven digits of "1234567" stay
// text. "0,50" and "12.5" are neither and are searched as text.
TEST_F(BookingFilterTest, TermIsReadAsAmountNumberOrText) {
  foundation::GetGlobalDecimalSeparator(",");
  // A 0 in amount or number means that the term is not read as one.
  struct Case {
    const char* term;
    int32_t amount;
    int32_t number;
  } cases[] = {
      {"12,5", 1250, 0}, {"12,05", 1205, 0}, {"-3,5", 350, 0},  {"0,50", 0, 0},
      {"#17", 0, 17},    {" 17", 0, 17},     {"1234567", 0, 0}, {"123456", 0, 123456},
      {"Miete", 0, 0},   {"1", 0, 1},        {"12.5", 0, 0},
      // Thousands groups in the whole part count.
      {"1.234,56", 123456, 0}, {"-1.234.567,8", 123456780, 0},
  };
  for (const Case& c : cases) {
    CBookingFilter filter;
    // These leftovers differ from the expected values, so a 0 afterwards shows that the search
    // cleared the field and did not merely leave a default. Kind and second account must be
    // cleared for every term.
    filter.m_amount = 99;
    filter.m_documentNumber = 99;
    filter.m_kind = 2;
    filter.m_secondAccount = 5;
    Search(filter, c.term);
    EXPECT_EQ(filter.m_amount, c.amount) << c.term;
    EXPECT_EQ(filter.m_documentNumber, c.number) << c.term;
    EXPECT_EQ(filter.m_kind, 0) << c.term;
    EXPECT_EQ(filter.m_secondAccount, 0) << c.term;
    // A term read as an amount is replaced by its formatted form; other terms stay as typed.
    if (c.amount) {
      EXPECT_EQ(filter.m_searchText, foundation::FormatAmountWithCurrency(c.amount)) << c.term;
    } else {
      EXPECT_EQ(filter.m_searchText, c.term) << c.term;
    }
  }
}

// A term of digits, blanks and "#" was read by its leading digits: "12 34"
// searched for document number 12 as well as for the text, and listed
// booking 12. A document number is one whole number besides its "#".
TEST_F(BookingFilterTest, ADocumentNumberTermIsOneWholeNumber) {
  // Blanks and "#" around the digits are skipped and leading zeros do not count, so "#0017" gives
  // 17. A blank between digits, as in "1 7", leaves the number at 0.
  const std::pair<const char*, int32_t> cases[] = {
      {"12 34", 0}, {"1 7", 0}, {"# 17", 17}, {"17 #", 17}, {"#0017", 17}, {"  17  ", 17},
  };
  for (const auto& [term, number] : cases) {
    CBookingFilter filter;
    Search(filter, term);
    EXPECT_EQ(filter.m_documentNumber, number) << term;
    // The text keeps its blanks and "#" even when a number was read from it, because a booking
    // with another number can still match by its text.
    EXPECT_EQ(filter.m_searchText, term) << term;
  }
}

// F2 with "8 000,00" searched 8,00 and found none of the bookings of
// 8.000,00 the booking dialog stores from the same text, and "1,2,3" searched
// 1,20: a term that means an amount is read as every money field reads it,
// one that is no amount is searched as the text it is.
TEST_F(BookingFilterTest, TheSearchReadsAnAmountAsTheMoneyFieldsDo) {
  foundation::GetGlobalDecimalSeparator(",");
  // The table is shared with other tests of typed amounts, so the expectation for each entry is
  // worked out below from its text and its cents.
  for (const taldor::test::TypedAmountCase& c : taldor::test::kTypedAmounts) {
    const std::string term = c.typed;
    // An amount term starts with a number other than 0 and holds the comma.
    const bool amountTerm = term.size() >= 2 && foundation::ParseLeadingInt(term) != 0 &&
                            term.find(',') != std::string::npos;
    CBookingFilter filter;
    Search(filter, term);
    // The same term is also read directly, so the filter's result and ReadSearchAmount have to
    // agree on what counts as an amount.
    const foundation::TypedAmount read = ReadSearchAmount(term);
    if (amountTerm && c.cents) {
      // The filter holds amounts without sign, so -350 cents are expected as 350. The negation
      // needs a value above INT32_MIN, whose magnitude does not fit into int32_t.
      const int32_t amount = *c.cents < 0 ? -*c.cents : *c.cents;
      EXPECT_EQ(filter.m_amount, amount) << term;
      EXPECT_EQ(filter.m_searchText, foundation::FormatAmountWithCurrency(amount)) << term;
      EXPECT_TRUE(read.IsAmount()) << term;
    } else {
      EXPECT_EQ(filter.m_amount, 0) << term;
      EXPECT_EQ(filter.m_searchText, term) << term;
      EXPECT_FALSE(read.IsAmount()) << term;
    }
    // Beyond the range the search dialog refuses the term, naming it.
    EXPECT_EQ(read.result == foundation::TypedAmount::kBeyondRange,
              amountTerm && c.refusal == taldor::test::TypedAmountCase::kBeyondRange)
        << term;
  }
  // Without its sign -21.474.836,48 is beyond what a booking holds.
  EXPECT_EQ(ReadSearchAmount("-21.474.836,48").result, foundation::TypedAmount::kBeyondRange);
  // 21.474.836,47 is 2147483647 cents, exactly INT32_MAX. One cent more no longer fits once the
  // sign is dropped.
  EXPECT_EQ(ReadSearchAmount("-21.474.836,47").cents, INT32_MAX);
}

// A search for 8.000,00 finds the bookings of 8.000,00 whichever way the
// term groups its thousands.
TEST_F(BookingFilterTest, AnAmountTermFindsItsBookings) {
  foundation::GetGlobalDecimalSeparator(",");
  const foundation::CDate day(3, 2, 2025);
  const CBuchung income = Make(kCash, kOffice, 800000, day);
  const CBuchung expense = Make(kCash, kOffice, -800000, day);
  // 800 cents are 8,00, the amount a term cut off at its blank or point would find.
  const CBuchung other = Make(kCash, kOffice, 800, day);
  // The last term shows that a dash may stand for the cents and that a currency may follow.
  for (const char* term : {"8 000,00", "8.000,00", "8000,00", "-8.000,00", "8.000,- EUR"}) {
    CBookingFilter filter;
    Search(filter, term);
    EXPECT_TRUE(filter.Matches(income)) << term;
    // The sign counts on neither side: "8 000,00" finds the expense of -800000 cents, and
    // "-8.000,00" finds the income.
    EXPECT_TRUE(filter.Matches(expense)) << term;
    EXPECT_FALSE(filter.Matches(other)) << term;
  }
}

// Checks both directions of the dialog: the filter's criteria go in as its starting values, and
// the edited values come back only after OK.
TEST_F(BookingFilterTest, DialogGetsAndGivesTheCriteria) {
  CBookingFilter filter;
  filter.m_searchText = "alt";
  filter.m_marking = 3;
  filter.m_accountOn = 1;
  filter.m_account = kBank;
  dialogs_.search = [](SearchDialogValues& v) {
    v.term = "neu";
    v.periodOn = 1;
    v.from = foundation::CDate(1, 1, 2024);
    v.to = foundation::CDate(31, 1, 2024);
    v.openEnd = 1;
    v.accountOn = 0;
    v.marking = -1;
    return true;
  };
  ASSERT_TRUE(filter.EditWithSearchDialog(nullptr));
  // searchSeen holds the values as the dialog received them, so it still shows "alt" although the
  // handler wrote "neu".
  EXPECT_EQ(dialogs_.searchSeen.term, "alt");
  EXPECT_EQ(dialogs_.searchSeen.marking, 3);
  EXPECT_EQ(dialogs_.searchSeen.account, kBank);
  EXPECT_EQ(filter.m_searchText, "neu");
  EXPECT_EQ(filter.m_periodOn, 1);
  EXPECT_EQ(filter.m_period.m_dateFrom, foundation::CDate(1, 1, 2024));
  EXPECT_EQ(filter.m_period.m_bOpenEnd, 1);
  EXPECT_EQ(filter.m_accountOn, 0);
  EXPECT_EQ(filter.m_marking, -1);

  dialogs_.search = [](SearchDialogValues& v) {
    // The handler changes the term before it cancels, which shows that edits of a cancelled dialog
    // do not reach the filter.
    v.term = "verworfen";
    return false;
  };
  EXPECT_FALSE(filter.EditWithSearchDialog(nullptr));
  EXPECT_EQ(filter.m_searchText, "neu");
}

TEST_F(BookingFilterTest, MatchesTable) {
  const foundation::CDate jan(15, 1, 2024);
  struct Case {
    const char* what;
    // Changes a fresh filter, so criteria a row does not set stay inactive.
    std::function<void(CBookingFilter&)> set;
    CBuchung booking;
    bool matches;
  } cases[] = {
      {"nothing set", [](CBookingFilter&) {}, Make(kCash, kRevenue, 100, jan), true},
      {"amount", [](CBookingFilter& f) { f.m_amount = 1250; }, Make(kCash, kOffice, -1250, jan),
       true},
      {"amount differs", [](CBookingFilter& f) { f.m_amount = 1250; },
       Make(kCash, kOffice, -1251, jan), false},
      {"amount ignores text",
       [](CBookingFilter& f) {
         // With an amount set the text is not consulted: "xyz" does not occur in "Buchung", yet
         // the booking matches.
         f.m_amount = 1250;
         f.m_searchText = "xyz";
       },
       Make(kCash, kOffice, 1250, jan), true},
      {"number matches at once",
       [](CBookingFilter& f) {
         // An equal document number is enough by itself; the text "Miete" does not contain "#17".
         f.m_searchText = "#17";
         f.m_documentNumber = 17;
       },
       Make(kCash, kRevenue, 1, jan, "Miete", 17), true},
      {"other number needs the text",
       [](CBookingFilter& f) {
         // Number 18 is not 17, so the text decides, and "#17" is not found in "Miete".
         f.m_searchText = "#17";
         f.m_documentNumber = 17;
       },
       Make(kCash, kRevenue, 1, jan, "Miete", 18), false},
      {"text ignoring case and line breaks", [](CBookingFilter& f) { f.m_searchText = "ÄRZTE\r"; },
       Make(kCash, kRevenue, 1, jan, "Haus der ärzte\r\nBerlin"), false},
      {"text across a removed line break",
       [](CBookingFilter& f) { f.m_searchText = "ärzteberlin"; },
       Make(kCash, kRevenue, 1, jan, "Haus der Ärzte\r\nBerlin"), true},
      {"kind from the sign on a transfer", [](CBookingFilter& f) { f.m_kind = 1; },
       Make(kCash, kBank, 500, jan), true},
      {"kind from the sign, expense", [](CBookingFilter& f) { f.m_kind = 1; },
       Make(kCash, kBank, -500, jan), false},
      {"kind of the account wins", [](CBookingFilter& f) { f.m_kind = 1; },
       Make(kCash, kRevenue, -500, jan), true},
      {"marking any colour", [](CBookingFilter& f) { f.m_marking = 0; },
       Make(kCash, kRevenue, 1, jan, "x", 0, 4), true},
      {"marking any colour, unmarked", [](CBookingFilter& f) { f.m_marking = 0; },
       Make(kCash, kRevenue, 1, jan), false},
      {"marking exact", [](CBookingFilter& f) { f.m_marking = 2; },
       Make(kCash, kRevenue, 1, jan, "x", 0, 3), false},
      {"account 0",
       [](CBookingFilter& f) {
         // With the account criterion switched on, account 0 asks for bookings that lack one of
         // their accounts. It does not mean that any account will do.
         f.m_accountOn = 1;
         f.m_account = 0;
       },
       Make(kCash, 0, 1, jan), true},
      {"account 0, both set",
       [](CBookingFilter& f) {
         f.m_accountOn = 1;
         f.m_account = 0;
       },
       Make(kCash, kRevenue, 1, jan), false},
      {"second account",
       [](CBookingFilter& f) {
         // With a second account the booking has to touch both. Cash is there but the bank is not,
         // so it fails.
         f.m_accountOn = 1;
         f.m_account = kCash;
         f.m_secondAccount = kBank;
       },
       Make(kCash, kRevenue, 1, jan), false},
      {"period",
       [](CBookingFilter& f) {
         f.m_periodOn = 1;
         // The bounds are packed as year, month and day: 20240131 is 31.01.2024.
         f.m_period = foundation::CPeriod(20240101, 20240131);
       },
       Make(kCash, kRevenue, 1, jan), true},
      {"after the period",
       [](CBookingFilter& f) {
         f.m_periodOn = 1;
         f.m_period = foundation::CPeriod(20240101, 20240110);
       },
       Make(kCash, kRevenue, 1, jan), false},
      {"open end",
       [](CBookingFilter& f) {
         // An open end makes the end date irrelevant: 15.01. matches although the period stops at
         // 10.01.
         f.m_periodOn = 1;
         f.m_period = foundation::CPeriod(20240101, 20240110);
         f.m_period.m_bOpenEnd = 1;
       },
       Make(kCash, kRevenue, 1, jan), true},
      {"no date in a period",
       [](CBookingFilter& f) {
         // A booking without a date lies in no period, not even in one with an open end.
         f.m_periodOn = 1;
         f.m_period.m_bOpenEnd = 1;
       },
       Make(kCash, kRevenue, 1, foundation::CDate()), false},
  };
  for (const Case& c : cases) {
    CBookingFilter filter;
    c.set(filter);
    EXPECT_EQ(filter.Matches(c.booking), c.matches) << c.what;
  }
}

// The parts are joined by commas in a fixed order, with the search text first, then the account,
// then the marking. Criteria that are switched off leave no trace, and an empty filter gives an
// empty string.
TEST_F(BookingFilterTest, DescriptionOfTheActiveCriteria) {
  CBookingFilter filter;
  EXPECT_EQ(filter.Describe(), "");
  filter.m_accountOn = 1;
  filter.m_account = 0;
  EXPECT_EQ(filter.Describe(), "0000 Ohne Kontoangabe");
  filter.m_account = kRevenue;
  filter.m_marking = 0;
  EXPECT_EQ(filter.Describe(), "4400 Erlöse, Markierte Buchungen");
  // The expected text for 777 has no name, just the number padded to four digits.
  filter.m_account = 777;
  filter.m_marking = 3;
  filter.m_searchText = "Miete";
  EXPECT_EQ(filter.Describe(), "Suchen nach: Miete, 0777, Grün");
  filter.m_accountOn = 0;
  filter.m_marking = -1;
  filter.m_periodOn = 1;
  filter.m_period = foundation::CPeriod(20240101, 20241231);
  // The period's own Format supplies the expected text, so this checks that the period appears and
  // not how dates are written.
  EXPECT_EQ(filter.Describe(), "Suchen nach: Miete, " + filter.m_period.Format());
}

TEST_F(BookingFilterTest, ResetAndTheProgramWideFilter) {
  CBookingFilter& filter = GetBookingSearchFilter();
  filter.m_searchText = "x";
  filter.m_marking = 2;
  EXPECT_EQ(&GetBookingSearchFilter(), &filter);
  EXPECT_EQ(GetBookingSearchFilter().m_searchText, "x");
  // Reset does not leave the period empty but sets it to the whole current month, from its first
  // day to its last.
  filter.Reset();
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(filter.m_searchText, "");
  EXPECT_EQ(filter.m_marking, -1);
  EXPECT_EQ(filter.m_period.m_dateFrom, foundation::CDate(1, today.GetMonth(), today.GetYear()));
  EXPECT_EQ(filter.m_period.m_dateTo,
            foundation::CDate(today.GetDaysInMonth(), today.GetMonth(), today.GetYear()));
}

TEST_F(BookingFilterTest, SelectionTable) {
  // The rows use 15.01.2024, so a period ending on 31.01. contains the date and one ending on
  // 10.01. does not.
  const foundation::CDate jan(15, 1, 2024);
  CBuchung withCountry = Make(kCash, kEuRevenue, 100, jan);
  withCountry.m_euCountry = 3;
  withCountry.m_vatRate = 700;
  CBuchung stored = Make(kCash, kRevenue, 100, jan);
  // The insert has to come before the table, because the record id rows copy this booking and the
  // copies must already carry its id.
  ASSERT_TRUE(GetBookStore().InsertRecord(stored));
  // The marking codes differ from those of the search filter: here 0 wants unmarked bookings and 5
  // any marked one, while there 0 means any colour and -1 is off. For the EU country, -2 sets no
  // limit, -1 wants bookings without one, and 3 wants exactly country 3.
  struct Case {
    const char* what;
    std::function<void(CBookingSelection&)> set;
    CBuchung booking;
    bool matches;
  } cases[] = {
      {"nothing set", [](CBookingSelection&) {}, Make(kCash, kRevenue, 1, jan), true},
      {"EU any", [](CBookingSelection& s) { s.m_euCountry = -2; }, withCountry, true},
      {"EU none", [](CBookingSelection& s) { s.m_euCountry = -1; }, withCountry, false},
      {"EU none, without", [](CBookingSelection& s) { s.m_euCountry = -1; },
       Make(kCash, kRevenue, 1, jan), true},
      {"EU exact", [](CBookingSelection& s) { s.m_euCountry = 3; }, withCountry, true},
      {"VAT rate", [](CBookingSelection& s) { s.m_vatRate = 1900; }, withCountry, false},
      {"included by booking account",
       [](CBookingSelection& s) { s.m_includedAccounts.Add(kRevenue); },
       Make(kCash, kRevenue, 1, jan), true},
      {"not included", [](CBookingSelection& s) { s.m_includedAccounts.Add(kOffice); },
       Make(kCash, kRevenue, 1, jan), false},
      {"excluded by finance account", [](CBookingSelection& s) { s.m_excludedAccounts.Add(kCash); },
       Make(kCash, kRevenue, 1, jan), false},
      {"inside period",
       [](CBookingSelection& s) { s.m_period = foundation::CPeriod(20240101, 20240131); },
       Make(kCash, kRevenue, 1, jan), true},
      {"outside period wanted",
       [](CBookingSelection& s) {
         // 15.01. lies inside the period, so a selection of what lies outside rejects it.
         s.m_period = foundation::CPeriod(20240101, 20240131);
         s.m_outsidePeriod = 1;
       },
       Make(kCash, kRevenue, 1, jan), false},
      {"outside period, later",
       [](CBookingSelection& s) {
         s.m_period = foundation::CPeriod(20240101, 20240110);
         s.m_outsidePeriod = 1;
       },
       Make(kCash, kRevenue, 1, jan), true},
      {"outside period, no date",
       [](CBookingSelection& s) {
         // A booking without a date counts as neither inside nor outside a period.
         s.m_period = foundation::CPeriod(20240101, 20240110);
         s.m_outsidePeriod = 1;
       },
       Make(kCash, kRevenue, 1, foundation::CDate()), false},
      {"period without start is off", [](CBookingSelection&) {},
       Make(kCash, kRevenue, 1, foundation::CDate()), true},
      {"record ids",
       [&](CBookingSelection& s) {
         // The ids work as a list of allowed records: one equal id is enough, and the others need
         // not exist.
         s.m_recordIds = {1, static_cast<uint32_t>(stored.GetRecordId()), 900};
       },
       stored, true},
      {"record ids, other",
       [](CBookingSelection& s) {
         s.m_recordIds = {1, 900};
       },
       stored, false},
      {"kind", [](CBookingSelection& s) { s.m_kind = 2; }, Make(kCash, kOffice, 100, jan), true},
      {"transfer", [](CBookingSelection& s) { s.m_transfer = 1; }, Make(kCash, kBank, 1, jan),
       true},
      {"no transfer", [](CBookingSelection& s) { s.m_transfer = 1; }, Make(kCash, kRevenue, 1, jan),
       false},
      {"private", [](CBookingSelection& s) { s.m_private = 0; }, Make(kCash, kRevenue, 1, jan),
       true},
      {"unmarked", [](CBookingSelection& s) { s.m_marking = 0; },
       Make(kCash, kRevenue, 1, jan, "x", 0, 2), false},
      {"any marking", [](CBookingSelection& s) { s.m_marking = 5; },
       Make(kCash, kRevenue, 1, jan, "x", 0, 2), true},
      {"any marking, unmarked", [](CBookingSelection& s) { s.m_marking = 5; },
       Make(kCash, kRevenue, 1, jan), false},
      {"exact marking", [](CBookingSelection& s) { s.m_marking = 4; },
       Make(kCash, kRevenue, 1, jan, "x", 0, 4), true},
  };
  for (const Case& c : cases) {
    CBookingSelection& selection = GetBookingSelection();
    // Every row shares the program-wide selection. Without this reset, accounts added by one row
    // would still restrict the next.
    selection.Reset();
    c.set(selection);
    EXPECT_EQ(selection.Matches(c.booking), c.matches) << c.what;
  }
}

// Reset clears the dates, the open end and the accounts, but the flag that lets the end follow
// today survives it.
TEST_F(BookingFilterTest, SelectionResetKeepsTheEndFollowsTodayFlag) {
  CBookingSelection selection;
  selection.m_period = foundation::CPeriod(20240101, 20240131);
  selection.m_period.m_bOpenEnd = 1;
  selection.m_period.m_bEndFollowsToday = 1;
  selection.m_includedAccounts.Add(1);
  selection.Reset();
  EXPECT_TRUE(selection.m_period.m_dateFrom.IsEmpty());
  EXPECT_TRUE(selection.m_period.m_dateTo.IsEmpty());
  EXPECT_EQ(selection.m_period.m_bOpenEnd, 0);
  EXPECT_EQ(selection.m_period.m_bEndFollowsToday, 1);
  EXPECT_TRUE(selection.m_includedAccounts.IsEmpty());
  EXPECT_EQ(selection.m_euCountry, -2);
}

}  // namespace
}  // namespace data::test
