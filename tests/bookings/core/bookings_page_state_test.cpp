// The page account for each mode, the rest of a split, the cash lock note
// of the printout and moving a pasted booking into the period's month.
#include "bookings/core/bookings_page_state.h"

#include <gtest/gtest.h>

#include "tests/data/booking_ops_support.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

class PageAccountTest : public data::test::BookingBookTest {};

// The remembered account wins only where it suits the mode. The cash book gives kCash even with
// kBank remembered, the bank book keeps 1300 but falls back to kBank for kCash or for 4711, and
// the other bookings keep kOffice but not kBank.
TEST_F(PageAccountTest, ChoosesByModeAndRememberedAccount) {
  AddAccount(1300, data::kKindFinance, "Sparkonto");
  // The choice reads the account cache, so 1300 has to be in it before the cases run.
  data::GetAccountCache().Load();
  struct Case {
    int mode;
    int32_t remembered;
    int32_t account;
  } cases[] = {{kModeCashBook, kBank, kCash},
               {kModeBankBook, 0, kBank},
               {kModeBankBook, 1300, 1300},
               {kModeBankBook, 4711, kBank},
               {kModeBankBook, kCash, kBank},
               {kModeOtherBookings, 0, kEuRevenue},
               {kModeOtherBookings, kOffice, kOffice},
               {kModeOtherBookings, kBank, kEuRevenue}};
  for (const auto& c : cases)
    EXPECT_EQ(ChoosePageAccount(c.mode, c.remembered), c.account) << c.mode << " " << c.remembered;
  EXPECT_EQ(PageAccountName(kRevenue), "Erlöse");
  EXPECT_EQ(PageAccountName(4711), "4711");
}

// With the cache empty even a remembered kBank is not taken on trust; 0 means no account.
TEST_F(PageAccountTest, NoCandidateGivesNoAccount) {
  data::GetAccountCache().RemoveAll();
  EXPECT_EQ(ChoosePageAccount(kModeBankBook, kBank), 0);
  EXPECT_EQ(ChoosePageAccount(kModeOtherBookings, 0), 0);
}

// The lock starts on 10.01.2024. January contains that day, so its note names it; February lies
// wholly after it and gets a note without the date; December ends before it and gets none.
TEST_F(PageAccountTest, CashLockNoteOfThePrintout) {
  const foundation::CPeriod january(20240101u, 20240131u);
  EXPECT_EQ(CashLockPrintNote(kCash, january), "") << "no daily lock";
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptCashLockStart, 20240110));
  EXPECT_NE(CashLockPrintNote(kCash, january).find("10.01.2024"), std::string::npos);
  EXPECT_EQ(CashLockPrintNote(kBank, january), "") << "only the cash book";
  const foundation::CPeriod later(20240201u, 20240229u);
  EXPECT_NE(CashLockPrintNote(kCash, later), "");
  EXPECT_EQ(CashLockPrintNote(kCash, later).find("10.01.2024"), std::string::npos);
  const foundation::CPeriod before(20231201u, 20231231u);
  EXPECT_EQ(CashLockPrintNote(kCash, before), "");
}

TEST(PageState, SplitRestAndMonthMoves) {
  // The rest never drops below 0: 5000 less 9000 leaves 0. A gross of -7000 against 7000 also
  // leaves 0, not the 14000 of a plain subtraction.
  struct Split {
    int32_t rest, gross, left;
  } splits[] = {{10000, 3000, 7000}, {7000, -7000, 0}, {5000, 9000, 0}, {0, 100, 0}};
  for (const auto& s : splits)
    EXPECT_EQ(RemainingSplit(s.rest, s.gross), s.left) << s.rest << " " << s.gross;

  // The day is kept and cut to the length of the target month: the 31st becomes 29 in February
  // 2024 and 30 in April 2023.
  struct Move {
    CDate date, monthOf;
    int ymd;
  } moves[] = {{CDate(31, 1, 2024), CDate(1, 2, 2024), 20240229},
               {CDate(15, 5, 2023), CDate(1, 2, 2024), 20240215},
               {CDate(31, 1, 2024), CDate(1, 4, 2023), 20230430}};
  for (const auto& m : moves)
    EXPECT_EQ(MoveIntoMonth(m.date, m.monthOf).GetYmdValue(), m.ymd) << m.date.Format();
}

}  // namespace
}  // namespace bookings
