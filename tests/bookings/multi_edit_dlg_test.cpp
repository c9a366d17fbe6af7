#include "bookings/multi_edit_dlg.h"

#include <gtest/gtest.h>

#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "bookings/dialog_helpers.h"
#include "bookings/opening_balance_dlg.h"
#include "data/booking_operations.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "ui/framework/dialog_results.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;
using ui::ScriptedAnswers;

TEST_F(BookingDialogTest, MultiEditAppliesToEveryBooking) {
  const int32_t ids[] = {Store(kBank, kRevenue, 1000, CDate(3, 6, 2024)).GetRecordId(),
                         Store(kBank, kRevenue, 2000, CDate(1, 6, 2024)).GetRecordId(),
                         Store(kBank, kRevenue, 3000, CDate(9, 6, 2024)).GetRecordId()};
  foundation::CMyDWordArray selection;
  for (int32_t id : ids) selection.Add(static_cast<uint32_t>(id));

  ScriptedAnswers answers;
  answers.AnswerDialog(kMultiEditDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, kIdMultiHeading), "<h1>Sie bearbeiten 3 Buchungen");
    EXPECT_EQ(GetItemText(dialog, kIdBookingAccount), "4400 Erlöse");
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "7");
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  EXPECT_TRUE(data::EditSeveralBookings(selection, nullptr));
  for (int32_t id : ids) {
    const data::CBuchung stored = Load(id);
    EXPECT_EQ(stored.m_vatRate, 700) << id;
    EXPECT_EQ(stored.m_bookingAccount, kOffice) << id;
  }
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, MultiEditAsksForOneCountryOfAForeignVatAccount) {
  data::CBuchung first = Store(kBank, kEuRevenue, 1000, CDate(3, 6, 2024));
  data::CBuchung second = Store(kBank, kEuRevenue, 1000, CDate(4, 6, 2024));
  first.m_euCountry = 1;
  second.m_euCountry = 2;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(first));
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(second));
  foundation::CMyDWordArray selection;
  selection.Add(static_cast<uint32_t>(first.GetRecordId()));
  selection.Add(static_cast<uint32_t>(second.GetRecordId()));

  ScriptedAnswers answers;
  answers.AnswerDialog(kMultiEditDialog, [this](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Wählen Sie ein EU-Land"));
    return ui::kIdCancel;
  });
  EXPECT_FALSE(data::EditSeveralBookings(selection, nullptr));
  EXPECT_EQ(Load(first.GetRecordId()).m_euCountry, 1);
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, TheCashOpeningBalanceMayNotBeNegative) {
  const struct {
    int32_t account;
    const char* typed;
    bool accepted;
    int balance;
  } cases[] = {
      {kCash, "-0,01", false, 0}, {kBank, "-500,00", true, -50000}, {kCash, "1000", true, 100000}};
  for (const auto& c : cases) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdOpeningBalance, c.typed);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_EQ(dialog.IsEnded(), c.accepted) << c.typed;
      if (!c.accepted) EXPECT_EQ(FocusedId(dialog), kIdOpeningBalance) << c.typed;
      return ui::kIdCancel;
    });
    SaldoDlg dialog;
    dialog.m_nAccount = c.account;
    const int result = dialog.DoModal();
    EXPECT_EQ(result == ui::kIdOk, c.accepted) << c.typed;
    if (c.accepted) EXPECT_EQ(dialog.m_nBalance, c.balance) << c.typed;
    ExpectNoProblems(answers);
  }
  EXPECT_TRUE(Shown("Kassensaldo darf nicht negativ sein"));
}

TEST_F(BookingDialogTest, TheOpeningBalanceLinesShowOnlyWithBookingsBefore) {
  const struct {
    int64_t before;
    bool visible;
  } cases[] = {{0, false}, {25000, true}};
  for (const auto& c : cases) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
      EXPECT_EQ(dialog.GetDlgItem(kIdResult)->isVisibleTo(&dialog), c.visible) << c.before;
      if (c.visible) EXPECT_EQ(GetItemText(dialog, kIdResult), "1.250,00");
      return ui::kIdCancel;
    });
    SaldoDlg dialog;
    dialog.m_nAccount = kBank;
    dialog.m_nBalance = 100000;
    dialog.m_nBookingsBefore = c.before;
    dialog.m_periodStart = CDate(31, 5, 2024);
    dialog.DoModal();
    ExpectNoProblems(answers);
  }
}

}  // namespace
}  // namespace bookings::test
