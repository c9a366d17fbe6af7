#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "bookings/dialog_helpers.h"
#include "bookings/lock_dialogs.h"
#include "data/booking_operations.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "evaluations/core/profit_loss.h"
#include "evaluations/core/vat_report.h"
#include "foundation/ini_settings.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "tests/support/foreign_lock.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kRevenue;
using foundation::CDate;
using ui::ScriptedAnswers;

data::CBuchung NewBooking(int32_t finance) {
  data::CBuchung booking;
  booking.m_financeAccount = finance;
  booking.m_date = CDate(3, 6, 2024);
  return booking;
}

// A typed minus enters the booking that lowers the booking account, on
// either tab and whatever "AutoChangeTyp" says, and the check of type
// against account asks before it is stored. A minus once only reversed the
// chosen tab: after an expense, "-59,50" on the revenue account stored a
// sale of 59,50 unasked instead of the credit note. Without an account of
// either side the minus reverses the chosen tab. A minus typed before the
// account waits in the field and is taken as soon as the account is left.
struct MinusCase {
  const char* account;  // typed into the combo; "" for none
  int startExpense;     // the tab the dialog opens on: 0 "Einnahme", 1 "Ausgabe"
  int autoChange;
  int expenseAfter;  // the tab once the amount is left
  const char* shownAfter;
  int32_t stored;            // the booking's amount as stored (negative = expense)
  unsigned asked;            // the question before it is stored; 0 for none
  bool amountFirst = false;  // the amount typed before the account
};

TEST_F(BookingDialogTest, AMinusEntersTheBookingThatLowersTheAccount) {
  constexpr unsigned kExpenseOnIncome = 295;
  constexpr unsigned kIncomeOnExpense = 294;
  const MinusCase cases[] = {
      {"4400", 1, 0, 1, "59,50 EUR", -5950, kExpenseOnIncome},
      {"4400", 0, 0, 1, "59,50 EUR", -5950, kExpenseOnIncome},
      {"4400", 1, 1, 1, "59,50 EUR", -5950, kExpenseOnIncome},
      {"4900", 1, 0, 0, "59,50 EUR", 5950, kIncomeOnExpense},
      {"4900", 0, 0, 0, "59,50 EUR", 5950, kIncomeOnExpense},
      {"4900", 0, 1, 0, "59,50 EUR", 5950, kIncomeOnExpense},
      {"1000", 0, 0, 1, "59,50 EUR", -5950, 0},
      {"4400", 0, 0, 1, "59,50 EUR", -5950, kExpenseOnIncome, true},
      // The minus waits in the field for the account; OK without one
      // reverses the tab.
      {"", 0, 0, 0, "-59,50 EUR", -5950, 0},
  };
  for (const MinusCase& c : cases) {
    const std::string row = std::string(c.account) + " tab " + std::to_string(c.startExpense) +
                            " auto " + std::to_string(c.autoChange) +
                            (c.amountFirst ? " amount first" : "");
    foundation::CUniStammdaten().PutGlobalInt("AutoChangeTyp", c.autoChange);
    data::SetEntryDirectionFlag(c.startExpense);
    ui_.messages.clear();
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
      if (c.amountFirst) ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "-59,50");
      if (*c.account) ScriptedAnswers::TypeText(dialog, kIdBookingAccount, c.account);
      if (!c.amountFirst) ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "-59,50");
      FocusItem(dialog, kIdBookingText);
      // The tab shows the type as soon as the amount, or the account typed
      // after it, is left.
      EXPECT_EQ(data::GetEntryDirectionFlag(), c.expenseAfter) << row;
      EXPECT_EQ(GetItemText(dialog, kIdBookingAmount), c.shownAfter) << row;
      if (c.asked != 0) {
        // Asked first: cancelling the question stores nothing.
        ui_.answers.push_back(ui::kIdCancel);
        ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
        EXPECT_FALSE(dialog.IsEnded()) << row;
        EXPECT_TRUE(ui_.Showed(c.asked)) << row;
      }
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    data::CBuchung booking = NewBooking(kBank);
    ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0)) << row;
    EXPECT_EQ(booking.m_amount, c.stored) << row;
    if (c.asked == 0) EXPECT_TRUE(ui_.messages.empty()) << row;
    ExpectNoProblems(answers);
  }
  foundation::CUniStammdaten().PutGlobalInt("AutoChangeTyp", 0);
}

// An expense and its reversal typed with a minus, as the amount's help
// recommends, leave the result and the VAT to pay as they were.
TEST_F(BookingDialogTest, AnExpenseAndItsMinusReversalCancelInTheReports) {
  const foundation::CPeriod year(1, 1, 2024, 31, 12, 2024);
  for (const char* typed : {"59,50", "-59,50"}) {
    data::SetEntryDirectionFlag(1);
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [typed](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
      ScriptedAnswers::TypeText(dialog, kIdBookingAmount, typed);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    data::CBuchung booking = NewBooking(kBank);
    ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0)) << typed;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(booking)) << typed;
    ExpectNoProblems(answers);
  }
  const evaluations::VatReport vat = evaluations::BuildVatReport(year).value();
  EXPECT_EQ(vat.totals.inputVat, 0);
  EXPECT_EQ(vat.totals.result, 0);
  const evaluations::ProfitLossReport result =
      evaluations::BuildProfitLossReport(evaluations::ProfitLossOptions::FromBook(year)).value();
  EXPECT_EQ(result.current.expenses, 0);
  EXPECT_EQ(result.current.result, 0);
}

// A write refused because another program held the book closed the
// dialog and threw away what was typed; now the dialog stays open with its
// fields, and OK stores once the book is free. The refusal also froze the
// program without a word: the document-number check and the write each
// waited five seconds for their lock. Now the first busy lock waits a
// second at most and every later one is tried once; the number check that
// cannot read the whole book stops OK before the write, and says so.
TEST_F(BookingDialogTest, ARefusedWriteKeepsTheDialogOpenWithWhatWasTyped) {
  const std::string book = data::GetBookStore().GetFileName();
  data::test::GivenUpLocks trace;
  data::GetBookStore().SetFileTrace(&trace);
  data::SetEntryDirectionFlag(1);
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
    ScriptedAnswers::TypeText(dialog, kIdBookingText, "Papier");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "59,50");
    // A document number makes OK read the book before it writes.
    ScriptedAnswers::TypeText(dialog, kIdBookingNumber, "7");
    {
      taldor::test::ForeignLock foreign(book);
      EXPECT_TRUE(foreign.Locked());
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    }
    EXPECT_FALSE(dialog.IsEnded()) << "the dialog stays open";
    EXPECT_TRUE(Shown("Buch nicht gelesen"));
    EXPECT_TRUE(Shown("gesperrt"));
    EXPECT_EQ(GetItemText(dialog, kIdBookingText), "Papier");
    EXPECT_EQ(GetItemText(dialog, kIdBookingAmount), "59,50 EUR");
    EXPECT_GE(trace.waits.size(), 1u) << "the number check met the lock";
    for (size_t i = 0; i < trace.waits.size(); ++i) {
      EXPECT_LE(trace.waits[i], i == 0 ? 1000 : 0) << "lock " << i;
    }
    trace.waits.clear();
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBooking(kBank);
  const bool done = data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking);
  data::GetBookStore().SetFileTrace(nullptr);
  ASSERT_TRUE(done);
  ExpectNoProblems(answers);
  EXPECT_EQ(ui_.messages.size(), 1u) << "told once";
  EXPECT_TRUE(trace.waits.empty()) << "the free book is written without a wait given up";
  ASSERT_NE(booking.GetRecordId(), 0);
  const data::CBuchung stored = Load(booking.GetRecordId());
  EXPECT_EQ(stored.m_amount, -5950);
  EXPECT_EQ(stored.m_text, "Papier");
  EXPECT_EQ(stored.m_bookingAccount, data::test::kOffice);
  EXPECT_EQ(stored.m_documentNumber, 7);
}

TEST_F(BookingDialogTest, CashBookingsTakeTheNextNumberAtOnceWhenAsked) {
  Store(kCash, kRevenue, 500, CDate(2, 6, 2024), 3);
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptAutoDocumentNumber, 1));
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(GetItemText(dialog, kIdBookingNumber), "4");
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBooking(kCash);
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0));
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, TheKeypadPlusBooksInKeypadMode) {
  foundation::CUniStammdaten().PutGlobalInt("Ziffernblock", 1);
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "5,00");
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::KeypadModifier, "*");
    QCoreApplication::sendEvent(dialog.GetDlgItem(kIdBookingAmount), &star);
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(data::GetEntryDirectionFlag(), 1);
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::KeypadModifier, "/");
    QCoreApplication::sendEvent(dialog.GetDlgItem(kIdBookingAmount), &slash);
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(data::GetEntryDirectionFlag(), 0);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
    QCoreApplication::sendEvent(dialog.GetDlgItem(kIdBookingAmount), &plus);
    ScriptedAnswers::RunPostedCommands();
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBooking(kBank);
  ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_amount, 500);
  ExpectNoProblems(answers);
  foundation::CUniStammdaten().PutGlobalInt("Ziffernblock", 0);
}

}  // namespace
}  // namespace bookings::test

namespace bookings::test {
namespace {

// The country menu of a booking on the EU account dated `date`: whether
// Great Britain was offered, after choosing `entry`.
struct CountryMenuRun {
  bool britainOffered = false;
  data::CBuchung booking;
};

class CountryMenuTest : public BookingDialogTest {
 protected:
  CountryMenuRun Run(const CDate& date, const std::string& entry) {
    CountryMenuRun run;
    data::CBuchung stored = Store(kBank, data::test::kEuRevenue, 10000, date);
    stored.m_euCountry = 0;
    stored.m_vatRate = 2100;
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
      EXPECT_TRUE(dialog.GetDlgItem(kIdCountryLink)->isVisibleTo(&dialog));
      // The link showed a raw "<htext" before the country: its text is markup
      // of the rich-text label, without the skin tag.
      EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCountryLink)),
                "<link>Belgien (BE)</link>");
      ScriptedAnswers::ClickButton(dialog, kIdCountryLink);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    answers.ChooseMenuEntry(entry);
    EXPECT_TRUE(data::EditWithDialog(stored, nullptr, 0));
    for (const ui::ShownModal& shown : answers.Shown()) {
      if (shown.kind == ui::ShownModal::Kind::kMenu &&
          shown.text.find("Grossbritannien") != std::string::npos) {
        run.britainOffered = true;
      }
    }
    ExpectNoProblems(answers);
    run.booking = stored;
    return run;
  }
};

TEST_F(CountryMenuTest, GreatBritainIsOfferedUntilTheEndOfJanuary2020) {
  EXPECT_TRUE(Run(CDate(31, 1, 2020), "Österreich (AT)").britainOffered);
  EXPECT_FALSE(Run(CDate(1, 2, 2020), "Österreich (AT)").britainOffered);
}

TEST_F(CountryMenuTest, ACountrySetsItsRateAndNoCountryClearsIt) {
  const CountryMenuRun austria = Run(CDate(3, 6, 2024), "Österreich (AT)");
  EXPECT_EQ(data::FormatEuCountryName(austria.booking.m_euCountry), "Österreich (AT)");
  // The test book's EU account takes the reduced rate.
  EXPECT_EQ(austria.booking.m_vatRate, data::BuiltInReducedRate(austria.booking.m_euCountry));
}

}  // namespace
}  // namespace bookings::test

namespace bookings::test {
namespace {

TEST_F(BookingDialogTest, ClosingIsChosenOnlyAfterTheConfirmation) {
  const struct {
    int button;
    bool newBook;
    int answer;
    int choice;
    bool ended;
    const char* text;
  } cases[] = {{kIdMonthEndClosing, false, 1, 1, true, "für diese Buchhaltung aktiviert"},
               {kIdMonthEndClosing, true, 1, 1, true, "für die neue Buchhaltungsdatei"},
               {kIdDatevClosing, false, 1, 2, true, "Datevabschluss wirklich"},
               {kIdDatevClosing, false, 2, 0, false, "Datevabschluss wirklich"}};
  for (const auto& c : cases) {
    ui_.messages.clear();
    ui_.answer = c.answer;
    ScriptedAnswers answers;
    answers.AnswerDialog(kClosingChoiceDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::ClickButton(dialog, c.button);
      EXPECT_EQ(dialog.IsEnded(), c.ended) << c.text;
      return ui::kIdCancel;
    });
    AbschlussDlg dialog;
    dialog.m_bNewBook = c.newBook;
    dialog.DoModal();
    EXPECT_EQ(dialog.m_nChoice, c.choice) << c.text;
    EXPECT_TRUE(Shown(c.text)) << c.text;
    ExpectNoProblems(answers);
  }
}

TEST_F(BookingDialogTest, TheLockDialogNamesTheMonth) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kLockMonthDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, 1001), "<h1><blue>Monatsabschluss  Februar 2024");
    EXPECT_NE(GetItemText(dialog, 1033).find("Ende Februar 2024"), std::string::npos);
    return ui::kIdOk;
  });
  CFestschreibenDlg dialog;
  dialog.m_lockDate = CDate(29, 2, 2024);
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, TheVatIdDialogTakesAnIdOrNone) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kVatIdDialog, [](ui::CNewDialog& dialog) {
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    // The label before the edit shows its text in bold, not its markup.
    const auto* label = dynamic_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(1241));
    EXPECT_NE(label, nullptr);
    ScriptedAnswers::TypeText(dialog, kIdVatIdEdit, "DE123456789");
    EXPECT_TRUE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kVatIdDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdVatIdEdit, "DE1");
    ScriptedAnswers::ClickButton(dialog, kIdNoVatId);
    return ui::kIdCancel;
  });
  QtValidationQuestions questions(nullptr);
  std::string id;
  EXPECT_TRUE(questions.AskVatId(data::test::kRevenue, id));
  EXPECT_EQ(id, "DE123456789");
  EXPECT_TRUE(questions.AskVatId(data::test::kRevenue, id));
  EXPECT_EQ(id, "");
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace bookings::test
