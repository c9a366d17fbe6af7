/*
 * Runs the checks a booking passes before it is stored, together with the helpers for document
 * numbers, month ends and the date help. Each validation test starts from a plain valid income,
 * changes a few fields, lets ValidateBooking work on the entry and compares the result and what
 * the checks wrote back into the entry. Questions to the user are answered by a scripted object,
 * which also records what was asked. Locks, VAT use and the numbering scope come from the option
 * cache, so a test sets them before the run.
 */
#include "bookings/core/booking_validation.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/account_cache.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/clock.h"
#include "foundation/text_lookup.h"
#include "tests/bookings/core/validation_support.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

// Added by the fixture's SetUp; bookings on this account bring up the question for a VAT id.
constexpr int32_t kTaxFreeEu = 8125;

// Holds the shared starting point of the validation tests: the test book plus one tax-free EU
// income account, a valid entry and the scripted answers.
class ValidationTest : public data::test::BookingBookTest {
 protected:
  // The base set-up has to run first because it provides the book that the account is inserted
  // into. The cache is loaded after the insert so that the account can be found by its number.
  void SetUp() override {
    BookingBookTest::SetUp();
    data::CKonto taxFree;
    taxFree.m_number = kTaxFreeEu;
    taxFree.m_kind = data::kKindIncome;
    taxFree.m_name = "Steuerfreie EU-Lieferung";
    taxFree.m_taxFreeEu = 1;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(taxFree));
    data::GetAccountCache().Load();
  }

  // An income of 100,00 on 4400 from the bank on 15.06.2024.
  static BookingEntry Entry() {
    BookingEntry entry;
    entry.date = CDate(15, 6, 2024);
    entry.financeAccount = kBank;
    entry.accountText = "4400";
    entry.amount = 10000;
    entry.vatRate = 1900;
    entry.text = "Verkauf";
    return entry;
  }

  // The entry goes in by reference because the checks change it: they fill bookingAccount and can
  // rewrite the account text, rate, country and text. Today is fixed at 15.06.2024, which makes
  // 16.06.2024 a date in the future on whatever day the tests run.
  ValidationResult Run(BookingEntry& entry) {
    return ValidateBooking(entry, questions_, CDate(15, 6, 2024));
  }

  // Keeps its answers and records between runs of the same test, so loops reset the parts they
  // compare.
  ScriptedQuestions questions_;
};

// One row: how the book and the entry differ from the plain income, and
// what the checks answer.
struct Case {
  const char* name;
  // Changes the entry, the scripted answers or both just before the run.
  std::function<void(BookingEntry&, ScriptedQuestions&)> prepare;
  bool accepted;
  // 0 means that no message text belongs to the result, which also holds for a refusal that comes
  // from the user's own answer.
  unsigned textId;
  // The control that gets the focus after a refusal; 0 leaves the focus unspecified.
  int focusId;
};

// The rows sit on both sides of each limit: rates from 0 to 10000 (100 %) pass, dates run from
// 1990 to the end of 2099. Questions are confirmed unless a row scripts another answer, so the
// confirmed rows need no answer of their own.
TEST_F(ValidationTest, TableOfRefusalsAndPasses) {
  const Case cases[] = {
      {"plain income", [](BookingEntry&, ScriptedQuestions&) {}, true, 0, 0},
      {"rate 100 %", [](BookingEntry& e, ScriptedQuestions&) { e.vatRate = 10000; }, true, 0, 0},
      {"rate 100,01 %", [](BookingEntry& e, ScriptedQuestions&) { e.vatRate = 10001; }, false, 155,
       kIdBookingVat},
      {"negative rate", [](BookingEntry& e, ScriptedQuestions&) { e.vatRate = -1; }, false, 155,
       kIdBookingVat},
      {"last day", [](BookingEntry& e, ScriptedQuestions&) { e.date = CDate(31, 12, 2099); }, true,
       0, 0},
      {"after 2099", [](BookingEntry& e, ScriptedQuestions&) { e.date = CDate(1, 1, 2100); }, false,
       156, kIdBookingDate},
      {"before 1990", [](BookingEntry& e, ScriptedQuestions&) { e.date = CDate(31, 12, 1989); },
       false, 156, kIdBookingDate},
      {"no date", [](BookingEntry& e, ScriptedQuestions&) { e.date = CDate(); }, false, 156,
       kIdBookingDate},
      {"bank booking tomorrow",
       [](BookingEntry& e, ScriptedQuestions&) { e.date = CDate(16, 6, 2024); }, true, 0, 0},
      {"same account",
       [](BookingEntry& e, ScriptedQuestions&) { e.accountText = std::to_string(kBank); }, false,
       157, kIdBookingAccount},
      {"zero amount confirmed", [](BookingEntry& e, ScriptedQuestions&) { e.amount = 0; }, true, 0,
       0},
      {"zero amount declined",
       [](BookingEntry& e, ScriptedQuestions& q) {
         e.amount = 0;
         // 2 is the declining answer. The user has already seen the question, so the refusal
         // carries no text id and just sends the focus back to the amount.
         q.askAnswer = 2;
       },
       false, 0, kIdBookingAmount},
      {"expense on income account declined",
       [](BookingEntry& e, ScriptedQuestions& q) {
         // The entry's account 4400 is an income account, so marking the booking as an expense
         // brings up the type question.
         e.expense = true;
         q.askAnswer = 2;
       },
       false, 0, 0},
      {"income on expense account confirmed",
       [](BookingEntry& e, ScriptedQuestions&) { e.accountText = std::to_string(kOffice); }, true,
       0, 0},
      {"foreign EU VAT without country",
       [](BookingEntry& e, ScriptedQuestions&) { e.accountText = std::to_string(kEuRevenue); },
       false, 453, 0},
      {"foreign EU VAT with country",
       [](BookingEntry& e, ScriptedQuestions&) {
         e.accountText = std::to_string(kEuRevenue);
         // Index 0 already counts as a chosen country; an entry without one holds -1.
         e.euCountry = 0;
       },
       true, 0, 0},
      {"tax-free EU, id dialog cancelled",
       [](BookingEntry& e, ScriptedQuestions& q) {
         e.accountText = std::to_string(kTaxFreeEu);
         // Cancelling the id dialog refuses the booking, whereas confirming it with an empty id
         // does not, as the VAT id test further down shows.
         q.vatIdAnswer = false;
       },
       false, 0, 0},
  };
  for (const Case& c : cases) {
    BookingEntry entry = Entry();
    ScriptedQuestions fresh;
    // Puts the answers and records back to their defaults, so that a declined answer of one row
    // does not reach the next.
    questions_ = fresh;
    c.prepare(entry, questions_);
    const ValidationResult result = Run(entry);
    EXPECT_EQ(result.accepted, c.accepted) << c.name;
    EXPECT_EQ(result.textId, c.textId) << c.name;
    EXPECT_EQ(result.focusId, c.focusId) << c.name;
    // A refusal with a text id must also bring a readable message.
    if (c.textId != 0) EXPECT_FALSE(result.message.empty()) << c.name;
  }
}

// Text 295 is asked for an expense on an income account and 294 for an income on an expense
// account. The cash account, used here as the other side of a transfer, raises neither. All rows
// are accepted because the scripted answer confirms.
TEST_F(ValidationTest, TheTypeQuestionNamesTheMismatch) {
  const struct {
    int32_t account;
    bool expense;
    std::vector<unsigned> asked;
  } cases[] = {{kRevenue, true, {295}},
               {kOffice, false, {294}},
               {kRevenue, false, {}},
               {kOffice, true, {}},
               {kCash, true, {}}};
  for (const auto& c : cases) {
    BookingEntry entry = Entry();
    entry.accountText = std::to_string(c.account);
    entry.expense = c.expense;
    // The list grows with each question, so without this a row would also see the questions of the
    // rows before it.
    questions_.asked.clear();
    EXPECT_TRUE(Run(entry).accepted) << c.account;
    EXPECT_EQ(questions_.asked, c.asked) << c.account << " expense " << c.expense;
  }
}

TEST_F(ValidationTest, TheAccountIsFoundNormalisedOrCreatedOnRequest) {
  BookingEntry known = Entry();
  // The number is found although it stands behind the name. The run then writes the text back in
  // the order number, name.
  known.accountText = "Erlöse 4400";
  ASSERT_TRUE(Run(known).accepted);
  EXPECT_EQ(known.bookingAccount, kRevenue);
  EXPECT_EQ(known.accountText, "4400 Erlöse");

  // Declined at the question: the combo keeps the focus.
  BookingEntry unknown = Entry();
  unknown.accountText = "7777 Neu";
  // This answers the program's own message box, not the scripted questions; 2 declines creating
  // the account.
  ui_.answer = 2;
  ValidationResult result = Run(unknown);
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(result.focusId, kIdBookingAccount);
  EXPECT_EQ(unknown.bookingAccount, 0);

  // Accepted and confirmed in the account dialog: the account exists.
  ui_.answer = 1;
  // Stands in for the user in the account dialog. The dialog must open with the number taken from
  // the typed text and with the income kind, since the entry is not an expense; returning true
  // confirms it.
  records_.account = [](data::AccountDialogValues& values) {
    EXPECT_EQ(values.number, 7777);
    EXPECT_EQ(values.kind, data::kKindIncome);
    return true;
  };
  // Sets the input again, so the second run does not depend on what the refused one left in the
  // entry.
  unknown.accountText = "7777 Neu";
  result = Run(unknown);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(unknown.bookingAccount, 7777);
  // FindByNumber gives a position in the cache, where 0 is a valid hit and a negative value means
  // not found.
  EXPECT_GE(data::GetAccountCache().FindByNumber(7777), 0);

  // An empty account text leaves the booking without a booking account.
  BookingEntry none = Entry();
  none.accountText.clear();
  // With no booking account there is nothing to judge the country by, so it is kept. An account
  // without foreign VAT drops it, as a later test shows.
  none.euCountry = 3;
  EXPECT_TRUE(Run(none).accepted);
  EXPECT_EQ(none.bookingAccount, 0);
  EXPECT_EQ(none.euCountry, 3);
}

TEST_F(ValidationTest, WithoutVatEveryRateBecomesZero) {
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptUsesVat, 0));
  BookingEntry entry = Entry();
  // 123,45 % would be refused with text 155 in a book that uses VAT. Here the rate is replaced by
  // 0 and the booking passes.
  entry.vatRate = 12345;
  EXPECT_TRUE(Run(entry).accepted);
  EXPECT_EQ(entry.vatRate, 0);
}

TEST_F(ValidationTest, AnAccountWithoutForeignVatDropsTheCountry) {
  BookingEntry entry = Entry();
  // Account 4400 has no foreign EU VAT, so the country left in the entry goes back to -1, the
  // value for none.
  entry.euCountry = 5;
  EXPECT_TRUE(Run(entry).accepted);
  EXPECT_EQ(entry.euCountry, -1);
}

// The id is added as a line of its own, and the line break is left out when the text was empty. An
// empty id changes nothing and still lets the booking pass. A text that already holds an id line,
// in small letters too, suppresses the question.
TEST_F(ValidationTest, TheVatIdOfATaxFreeEuBookingJoinsTheText) {
  const struct {
    std::string text;
    std::string id;
    int asked;
    std::string result;
  } cases[] = {{"Lieferung", "DE123", 1, "Lieferung\r\nID:DE123"},
               {"", "DE123", 1, "ID:DE123"},
               {"Lieferung", "", 1, "Lieferung"},
               {"Lieferung\nid: de 1", "DE9", 0, "Lieferung\nid: de 1"}};
  for (const auto& c : cases) {
    BookingEntry entry = Entry();
    entry.accountText = std::to_string(kTaxFreeEu);
    entry.text = c.text;
    questions_.vatId = c.id;
    // The counter runs on over the rows, so it is reset before each comparison with 0 or 1.
    questions_.vatIdAsked = 0;
    EXPECT_TRUE(Run(entry).accepted) << c.text;
    EXPECT_EQ(questions_.vatIdAsked, c.asked) << c.text;
    EXPECT_EQ(entry.text, c.result) << c.text;
  }
}

TEST_F(ValidationTest, FutureCashBookingsAreRefusedOnlyUnderTheDailyCashLock) {
  BookingEntry entry = Entry();
  entry.financeAccount = kCash;
  entry.date = CDate(16, 6, 2024);
  // Without a start date for the daily cash lock, a cash booking dated tomorrow passes like one on
  // the bank.
  EXPECT_TRUE(Run(entry).accepted);

  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptCashLockStart, 20240101));
  // An accepted run can rewrite the account text, so the entry is put back to the bare number
  // before it is used again.
  entry.accountText = "4400";
  const ValidationResult result = Run(entry);
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(result.textId, 502u);
  EXPECT_EQ(result.focusId, kIdBookingDate);

  // Today itself is still allowed under the lock; the refusal begins with the next day.
  entry.date = CDate(15, 6, 2024);
  EXPECT_TRUE(Run(entry).accepted);
}

// Numbers 5 and 6 are taken on the bank in June 2024. The scripted answer 0 cancels, 1 uses the
// number twice and 2 accepts it and sets renumber, the request to raise the later numbers.
TEST_F(ValidationTest, DuplicateDocumentNumbers) {
  Store(kBank, kRevenue, 5000, CDate(3, 6, 2024), 5);
  const data::CBuchung edited = Store(kBank, kRevenue, 5000, CDate(4, 6, 2024), 6);
  const struct {
    const char* name;
    int32_t number;
    int32_t recordId;
    // The number the entry had when it was opened. If the number has not changed since then, no
    // question comes, even when another booking holds it too.
    int32_t opened;
    // A remainder other than 0 marks part of a split booking, whose parts may share one number, so
    // the check is skipped.
    int32_t split;
    int answer;
    bool accepted;
    int asked;
    bool renumber;
  } cases[] = {
      {"free number", 7, 0, 0, 0, 1, true, 0, false},
      {"taken, cancelled", 5, 0, 0, 0, 0, false, 1, false},
      {"taken, used twice", 5, 0, 0, 0, 1, true, 1, false},
      {"taken, later raised", 5, 0, 0, 0, 2, true, 1, true},
      {"edit keeps its number", 5, edited.GetRecordId(), 5, 0, 0, true, 0, false},
      {"edit to a taken number", 5, edited.GetRecordId(), 6, 0, 0, false, 1, false},
      {"edit to its own number", 6, edited.GetRecordId(), 4, 0, 0, true, 0, false},
      {"split part", 5, 0, 0, 3000, 0, true, 0, false},
  };
  for (const auto& c : cases) {
    BookingEntry entry = Entry();
    entry.documentNumber = c.number;
    // The record being edited does not count as a holder of the number. That is why number 6 is
    // free for the booking that already holds it.
    entry.recordId = c.recordId;
    entry.openedDocumentNumber = c.opened;
    entry.splitRemainder = c.split;
    questions_.duplicateAnswer = c.answer;
    questions_.duplicateAsked = 0;
    const ValidationResult result = Run(entry);
    EXPECT_EQ(result.accepted, c.accepted) << c.name;
    EXPECT_EQ(questions_.duplicateAsked, c.asked) << c.name;
    EXPECT_EQ(entry.renumber, c.renumber) << c.name;
    if (!c.accepted) EXPECT_EQ(result.focusId, kIdBookingNumber) << c.name;
  }
}

// The next number is the highest one in the period plus 1, counted per finance account. Scope 0
// looks at all bookings of the bank (20, so 21), scope 1 at the year (9, so 10) and scope 2 at the
// month (4, so 5). Scope 7 looks at none and starts at 1.
TEST_F(ValidationTest, DocumentNumbersFollowTheNumberingPeriod) {
  Store(kBank, kRevenue, 100, CDate(3, 6, 2024), 4);
  Store(kBank, kRevenue, 100, CDate(3, 5, 2024), 9);
  Store(kBank, kRevenue, 100, CDate(3, 5, 2023), 20);
  Store(kCash, kRevenue, 100, CDate(3, 6, 2024), 30);
  // Its number 50 would win under scopes 0, 1 and 2 if the record passed as the one being edited
  // were not left out. The 30 above is ignored because it belongs to the cash account.
  const data::CBuchung self = Store(kBank, kRevenue, 100, CDate(4, 6, 2024), 50);
  const struct {
    int scope;
    int32_t next;
  } cases[] = {{0, 21}, {1, 10}, {2, 5}, {7, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptDocumentNumbering, c.scope));
    EXPECT_EQ(NextDocumentNumber(CDate(10, 6, 2024), kBank, self.GetRecordId()), c.next)
        << "scope " << c.scope;
  }
  EXPECT_EQ(CollectDocumentNumbers(CDate(), kBank, 0), std::vector<int32_t>{});
}

// Adds the month-end lock to the fixture: the mode is on and everything up to and including
// 31.01.2024 is closed.
class LockTest : public ValidationTest {
 protected:
  void SetUp() override {
    ValidationTest::SetUp();
    ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
    // This option holds the date in packed form, unlike the cash lock options below, which hold
    // plain numbers such as 20240501.
    ASSERT_TRUE(
        data::GetOptionCache().SetUInt(data::kOptLockedUntil, CDate(31, 1, 2024).GetPacked()));
  }
  // Builds a new entry for each date, so nothing an earlier run wrote back can carry over.
  ValidationResult RunOn(const CDate& date) {
    BookingEntry entry = Entry();
    entry.date = date;
    return ValidateBooking(entry, questions_, CDate(15, 6, 2024));
  }
};

// A booking in a new month offers to close the months before it. For 15.02.2024 that would be
// 31.01.2024, which is already closed, so nothing is offered.
TEST_F(LockTest, MonthEndClosing) {
  EXPECT_TRUE(RunOn(CDate(15, 2, 2024)).accepted);
  EXPECT_TRUE(questions_.lockOffered.IsEmpty());

  // The last closed day is itself locked.
  const ValidationResult locked = RunOn(CDate(31, 1, 2024));
  EXPECT_FALSE(locked.accepted);
  EXPECT_EQ(locked.textId, 355u);
  EXPECT_NE(locked.message.find("31.01.2024"), std::string::npos) << locked.message;

  questions_.lockAnswer = false;
  EXPECT_FALSE(RunOn(CDate(1, 3, 2024)).accepted);
  // The offered date is the end of the month before the booking, here the leap day. Refusing the
  // offer refuses the booking and leaves the stored lock where it was.
  EXPECT_EQ(questions_.lockOffered, CDate(29, 2, 2024));
  EXPECT_EQ(data::GetOptionCache().GetLockedUntilDate(), CDate(31, 1, 2024));

  // Unbooked bank transactions: the extra warning must be confirmed.
  questions_.lockAnswer = true;
  questions_.noUnbooked = false;
  questions_.askAnswer = 2;
  EXPECT_FALSE(RunOn(CDate(1, 3, 2024)).accepted);
  // The list holds this one question, so neither the runs before nor the plain income asked
  // anything through it.
  EXPECT_EQ(questions_.asked, std::vector<unsigned>{368});
  EXPECT_EQ(data::GetOptionCache().GetLockedUntilDate(), CDate(31, 1, 2024));

  questions_.askAnswer = 1;
  EXPECT_TRUE(RunOn(CDate(1, 3, 2024)).accepted);
  // The lock moves forward only after both the offer and the warning have been confirmed.
  EXPECT_EQ(data::GetOptionCache().GetLockedUntilDate(), CDate(29, 2, 2024));
}

TEST_F(LockTest, TheLockDateCountsOnlyWhileTheModeIsOn) {
  // The stored date 31.01.2024 stays in place; with the mode off, a booking on 10.01.2024 passes
  // all the same.
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 0));
  EXPECT_TRUE(RunOn(CDate(10, 1, 2024)).accepted);
  EXPECT_TRUE(questions_.lockOffered.IsEmpty());
}

// The cash account stands on the booking side here, with the bank as finance account, and the lock
// still applies. A booking moves it to the day before its own date: 10.05. gives 09.05. For 02.05.
// that day is 01.05., which is locked already, so no move is handed out.
TEST_F(LockTest, TheDailyCashLockHoldsBookingsOnTheCashAccount) {
  data::COptionCache& options = data::GetOptionCache();
  // Switches the month-end lock off so that the results depend on the cash lock alone.
  ASSERT_TRUE(options.SetInt(data::kOptLockMode, 0));
  ASSERT_TRUE(options.SetInt(data::kOptCashLockStart, 20240101));
  ASSERT_TRUE(options.SetInt(data::kOptCashLockedUntil, 20240501));
  const struct {
    CDate date;
    bool accepted;
    int cashLockUntil;  // handed out for the store, 0 = no move
  } cases[] = {{CDate(1, 5, 2024), false, 0},
               {CDate(10, 5, 2024), true, 20240509},
               {CDate(2, 5, 2024), true, 0},
               {CDate(20, 5, 2024), true, 20240519}};
  for (const auto& c : cases) {
    BookingEntry entry = Entry();
    entry.date = c.date;
    entry.accountText = std::to_string(kCash);
    const ValidationResult result = ValidateBooking(entry, questions_, CDate(15, 6, 2024));
    EXPECT_EQ(result.accepted, c.accepted) << c.date.GetYmdValue();
    EXPECT_EQ(entry.cashLockUntil.IsEmpty() ? 0 : entry.cashLockUntil.GetYmdValue(),
              c.cashLockUntil)
        << c.date.GetYmdValue();
    // The new lock date travels in entry.cashLockUntil, and the option keeps its old value during
    // the checks.
    EXPECT_EQ(options.GetInt(data::kOptCashLockedUntil, 0), 20240501)
        << "the checks store nothing: " << c.date.GetYmdValue();
  }
}

TEST_F(LockTest, ACashBookingRefusedAfterTheLockStepLeavesTheCashLock) {
  // Fault guarded: the lock step stored the moved cash lock at once, so a
  // booking refused by a later check (and then cancelled) still locked the
  // cash book up to the day before it.
  data::COptionCache& options = data::GetOptionCache();
  ASSERT_TRUE(options.SetInt(data::kOptLockMode, 0));
  ASSERT_TRUE(options.SetInt(data::kOptCashLockStart, 20240101));
  ASSERT_TRUE(options.SetInt(data::kOptCashLockedUntil, 20240501));
  BookingEntry entry = Entry();
  entry.date = CDate(10, 5, 2024);
  entry.accountText = std::to_string(kCash);
  // 200 % lies above the limit of 100 %. The date alone would have passed and moved the lock to
  // 09.05.2024.
  entry.vatRate = 20000;
  const ValidationResult result = ValidateBooking(entry, questions_, CDate(15, 6, 2024));
  EXPECT_FALSE(result.accepted);
  // Text 155 shows that the rate caused the refusal and not the cash lock.
  EXPECT_EQ(result.textId, 155u);
  EXPECT_EQ(options.GetInt(data::kOptCashLockedUntil, 0), 20240501);
}

// The cases cover a leap February, an ordinary one, the step back over New Year and a 31st whose
// previous month has 30 days.
TEST(LastDayOfPreviousMonth, CrossesYearsAndLeapDays) {
  const struct {
    CDate date;
    CDate expected;
  } cases[] = {{CDate(1, 3, 2024), CDate(29, 2, 2024)},
               {CDate(15, 3, 2023), CDate(28, 2, 2023)},
               {CDate(10, 1, 2024), CDate(31, 12, 2023)},
               {CDate(31, 5, 2024), CDate(30, 4, 2024)}};
  for (const auto& c : cases) {
    EXPECT_EQ(LastDayOfPreviousMonth(c.date), c.expected) << c.date.GetYmdValue();
  }
}

// Regression: the French and Spanish help of the date field suggested
// "11/3" beside a field that shows "15.12.2026"; the example follows the
// program's date format.
TEST(DateHelpTest, TheExampleFollowsTheDateFormat) {
  // The year in the example comes from the clock, so it is fixed to make the ISO form '2026-03-11'
  // predictable.
  const foundation::ScopedFixedClock clock(15, 12, 2026);
  // The format is a global that other tests in the same process read too, so it is kept here and
  // put back after the loop.
  const int saved = foundation::g_nDateFormat;
  const struct {
    int format;
    const char* shown;
  } cases[] = {{0, "p. ex. '11.3'"},
               {1, "p. ex. '11-3'"},
               {2, "p. ex. '11/3'"},
               {3, "p. ex. '3/11'"},
               {5, "p. ex. '2026-03-11'"}};
  for (const auto& c : cases) {
    foundation::g_nDateFormat = c.format;
    EXPECT_EQ(DateHelpInDateFormat("<h1>Date</h1> l'année, p. ex. '11/3'"),
              std::string("<h1>Date</h1> l'année, ") + c.shown)
        << c.format;
  }
  foundation::g_nDateFormat = saved;
  // A help text without an example in it comes back unchanged.
  EXPECT_EQ(DateHelpInDateFormat("ohne Beispiel"), "ohne Beispiel");
}

}  // namespace
}  // namespace bookings::test
