// Every field of the booking dialogs where money is typed reads it as the
// booking dialog's amount field does, or refuses what is not one amount.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bookings/account_dlg.h"
#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "bookings/opening_balance_dlg.h"
#include "data/account.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "tests/support/typed_amounts.h"
#include "ui/framework/dialog_results.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using ui::ScriptedAnswers;

class MoneyFieldsTest : public BookingDialogTest {
 protected:
  static std::vector<TypedField> Fields() {
    return {
        {"Buchungsbetrag",
         [](const std::string& typed) {
           return ReadTyped<CBuchenEditDlg>(
               kBookingDialog, kIdBookingAmount, typed, [](CBuchenEditDlg&) {},
               [](CBuchenEditDlg& d) { return d.m_values.amount; });
         }},
        {"Anfangssaldo der Bankseite",
         [](const std::string& typed) {
           return ReadTyped<SaldoDlg>(
               kOpeningBalanceDialog, kIdOpeningBalance, typed,
               [](SaldoDlg& d) { d.m_nAccount = kBank; }, [](SaldoDlg& d) { return d.m_nBalance; });
         }},
        {"Anfangssaldo des Kontos",
         [](const std::string& typed) {
           return ReadTyped<CKontoEditDlg>(
               kAccountDialog, kIdAccountOpeningBalance, typed,
               [](CKontoEditDlg& d) { d.m_values.kind = data::kKindFinance; },
               [](CKontoEditDlg& d) { return d.m_values.openingBalance; });
         }},
        {"Gesamtbetrag der Splittung",
         [](const std::string& typed) {
           return ReadTyped<CSplittenDlg>(
               kSplitDialog, kIdSplitTotal, typed, [](CSplittenDlg&) {},
               [](CSplittenDlg& d) { return d.m_nAmount; });
         }},
    };
  }
};

// A grouped amount in an opening balance was read as a decimal: "8.000,00"
// became 8,00 and "1.234,56" 1,23, while the booking dialog read them whole;
// "8.00.0" was stored as 800,00 and "30.000.000,00" as 21.474.836,47 in
// every one of them without a word.
TEST_F(MoneyFieldsTest, EveryMoneyFieldReadsTypedAmountsAsTheBookingDialogDoes) {
  for (const TypedField& field : Fields()) {
    for (const taldor::test::TypedAmountCase& c : taldor::test::kTypedAmounts) {
      ui_.messages.clear();
      EXPECT_EQ(field.read(c.typed), c.cents) << field.name << ": " << c.typed;
      if (!c.cents) {
        EXPECT_TRUE(Shown("'" + std::string(c.typed) + taldor::test::RefusalWords(c)))
            << field.name << ": " << c.typed;
      }
      if (c.refusal == taldor::test::TypedAmountCase::kBeyondRange) {
        EXPECT_TRUE(Shown("höchstens 21.474.836,47")) << field.name << ": " << c.typed;
      }
    }
  }
}

// Leaving the opening balance with a text that is not one amount showed
// "0,00 EUR" and OK stored 0 without a word: the text stays as typed and
// OK names it, keeping the dialog open on the field.
TEST_F(MoneyFieldsTest, TheOpeningBalanceKeepsAndNamesATextThatIsNotOneAmount) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdOpeningBalance, "8.000,00");
    dialog.GetDlgItem(ui::kIdOk)->setFocus();
    EXPECT_EQ(GetItemText(dialog, kIdOpeningBalance), "8.000,00 EUR");
    ScriptedAnswers::TypeText(dialog, kIdOpeningBalance, "12,50-");
    dialog.GetDlgItem(kIdOpeningBalance)->setFocus();
    dialog.GetDlgItem(ui::kIdOk)->setFocus();
    EXPECT_EQ(GetItemText(dialog, kIdOpeningBalance), "12,50-");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("'12,50-' ist kein Betrag"));
    EXPECT_EQ(FocusedId(dialog), kIdOpeningBalance);
    return ui::kIdCancel;
  });
  SaldoDlg dialog;
  dialog.m_nAccount = kBank;
  EXPECT_NE(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.m_nBalance, 800000);
  ExpectNoProblems(answers);
}

// "30.000.000,00" in the booking dialog's amount showed 21.474.836,47 once
// the field was left and was stored so on OK, and -21.474.836,48, whose sign
// the booking turns round, became 21.474.836,47: both stay as typed, and OK
// names them with the largest amount, keeping the dialog open on the field.
TEST_F(MoneyFieldsTest, TheBookingAmountKeepsAndNamesAnAmountBeyondWhatABookingHolds) {
  for (const std::string typed : {"30.000.000,00", "-21.474.836,48"}) {
    ui_.messages.clear();
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdBookingAmount, typed);
      dialog.GetDlgItem(kIdBookingText)->setFocus();
      EXPECT_EQ(GetItemText(dialog, kIdBookingAmount), typed);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_FALSE(dialog.IsEnded()) << typed;
      EXPECT_TRUE(Shown("'" + typed + "' ist größer als jeder Betrag")) << typed;
      EXPECT_TRUE(Shown("höchstens 21.474.836,47")) << typed;
      EXPECT_EQ(FocusedId(dialog), kIdBookingAmount) << typed;
      return ui::kIdCancel;
    });
    CBuchenEditDlg dialog;
    EXPECT_NE(dialog.DoModal(), ui::kIdOk);
    ExpectNoProblems(answers);
  }
}

}  // namespace
}  // namespace bookings::test
