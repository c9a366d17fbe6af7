// The VAT rates of the booking and the account dialog read a typed
// percentage as typed, or refuse it naming it and store nothing.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bookings/account_dlg.h"
#include "bookings/account_dlg_install.h"
#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "data/account.h"
#include "data/booking_operations.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "tests/support/typed_numbers.h"
#include "ui/framework/dialog_results.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kRevenue;
using foundation::CDate;
using taldor::test::TypedNumberCase;
using ui::ScriptedAnswers;

class PercentFieldsTest : public BookingDialogTest {
 protected:
  void SetUp() override {
    BookingDialogTest::SetUp();
    InstallAccountDialogs();
  }
  void TearDown() override {
    UninstallAccountDialogs();
    BookingDialogTest::TearDown();
  }

  static std::vector<TypedField> Fields() {
    return {
        {"Steuersatz der Buchung",
         [](const std::string& typed) {
           return ReadTyped<CBuchenEditDlg>(
               kBookingDialog, kIdBookingVat, typed, [](CBuchenEditDlg&) {},
               [](CBuchenEditDlg& d) { return d.m_values.vatRate; });
         }},
        {"Steuersatz des Kontos",
         [](const std::string& typed) {
           return ReadTyped<CKontoEditDlg>(
               kAccountDialog, kIdAccountVatRate, typed,
               [](CKontoEditDlg& d) { d.m_values.kind = data::kKindIncome; },
               [](CKontoEditDlg& d) { return d.m_values.vatRate; });
         }},
    };
  }

};

// A VAT rate typed as "1,2,3" was taken as 1,20 %, "19.0.0" as 19,00 %,
// "7,125" as 7,12 % and "99999999999" as 21474836,47 %, all without a word.
TEST_F(PercentFieldsTest, EveryVatRateReadsTypedPercentagesAsTypedOrNamesThem) {
  for (const TypedField& field : Fields()) {
    for (const TypedNumberCase& c : taldor::test::kTypedPercents) {
      ui_.messages.clear();
      EXPECT_EQ(field.read(c.typed), c.hundredths) << field.name << ": " << c.typed;
      if (!c.hundredths) {
        EXPECT_TRUE(Shown("'" + std::string(c.typed) + taldor::test::NumberRefusalWords(c)))
            << field.name << ": " << c.typed;
      } else {
        EXPECT_TRUE(ui_.messages.empty()) << field.name << ": " << c.typed;
      }
      if (c.refusal == TypedNumberCase::kOutOfRange) {
        EXPECT_TRUE(Shown("von -21474836,48 % bis 21474836,47 %")) << field.name << ": " << c.typed;
      }
    }
  }
}

// Leaving the booking dialog's VAT rate with "1,2,3" showed "1,20 %" and OK
// stored 1,20 %: the text stays as typed, also when the next document
// number is taken, and OK names it, keeping the dialog open on the field
// and the booking as it was.
TEST_F(PercentFieldsTest, TheBookingKeepsAndNamesAVatRateThatIsNoNumber) {
  data::CBuchung booking = Store(kBank, kRevenue, 11900, CDate(3, 6, 2024));
  booking.m_vatRate = 1900;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "1,2,3");
    dialog.GetDlgItem(kIdBookingText)->setFocus();
    EXPECT_EQ(GetItemText(dialog, kIdBookingVat), "1,2,3");
    ScriptedAnswers::ClickButton(dialog, kIdNextNumber);
    EXPECT_EQ(GetItemText(dialog, kIdBookingVat), "1,2,3");
    EXPECT_TRUE(ui_.messages.empty());
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("'1,2,3' ist keine Zahl"));
    EXPECT_TRUE(Shown("z.B. 7,50 %"));
    EXPECT_EQ(FocusedId(dialog), kIdBookingVat);
    EXPECT_EQ(GetItemText(dialog, kIdBookingVat), "1,2,3");
    return ui::kIdCancel;
  });
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking));
  ExpectNoProblems(answers);
  EXPECT_EQ(Load(booking.GetRecordId()).m_vatRate, 1900);
}

// The account dialog took "7,125" as 7,12 % once the field was left and
// stored it on OK: the text stays, OK names it and the account keeps its
// rate.
TEST_F(PercentFieldsTest, TheAccountKeepsAndNamesAVatRateThatIsNoNumber) {
  data::CKonto revenue = LoadAccount(kRevenue);
  const int32_t rate = revenue.m_vatRate;
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdAccountVatRate, "7,125");
    dialog.GetDlgItem(kIdAccountVatRate)->setFocus();
    dialog.GetDlgItem(kIdAccountName)->setFocus();
    EXPECT_EQ(GetItemText(dialog, kIdAccountVatRate), "7,125");
    EXPECT_TRUE(ui_.messages.empty());
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("'7,125' ist keine Zahl"));
    return ui::kIdCancel;
  });
  EXPECT_FALSE(revenue.EditWithDialog());
  ExpectNoProblems(answers);
  EXPECT_EQ(LoadAccount(kRevenue).m_vatRate, rate);
}

// A document number typed as "12a" was stored as 12 and "1.234" as 1,
// without a word: OK names the text and the booking is not stored.
TEST_F(PercentFieldsTest, TheDocumentNumberNamesATextThatIsNoWholeNumber) {
  for (const std::string typed : {"12a", "1.234", "1 2"}) {
    ui_.messages.clear();
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
      ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "10,00");
      ScriptedAnswers::TypeText(dialog, kIdBookingNumber, typed);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_FALSE(dialog.IsEnded()) << typed;
      EXPECT_TRUE(Shown("'" + typed + "' ist keine ganze Zahl")) << typed;
      EXPECT_EQ(FocusedId(dialog), kIdBookingNumber) << typed;
      return ui::kIdCancel;
    });
    data::CBuchung booking;
    booking.m_financeAccount = kBank;
    booking.m_date = CDate(3, 6, 2024);
    EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking)) << typed;
    ExpectNoProblems(answers);
  }
  data::CBuchung stored;
  EXPECT_FALSE(stored.ReadNext());
}

// A booking of -21.474.836,48 read from a file showed 21.474.836,47 in the
// dialog and an unchanged OK stored it a cent less: the amount shows as it
// is, stays through a reload of the fields, and OK names it until an amount
// a booking holds is typed.
TEST_F(PercentFieldsTest, TheLargestNegativeBookingShowsAsItIsAndIsNamedOnOk) {
  data::CBuchung booking = Store(kBank, kRevenue, INT32_MIN, CDate(3, 6, 2024));
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, kIdBookingAmount), "21.474.836,48 EUR");
    ScriptedAnswers::ClickButton(dialog, kIdNextNumber);
    EXPECT_EQ(GetItemText(dialog, kIdBookingAmount), "21.474.836,48 EUR");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("'21.474.836,48 EUR' ist größer als jeder Betrag"));
    EXPECT_EQ(FocusedId(dialog), kIdBookingAmount);
    EXPECT_EQ(Load(booking.GetRecordId()).m_amount, INT32_MIN);
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "100,00");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdOk;
  });
  EXPECT_TRUE(data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking));
  ExpectNoProblems(answers);
  EXPECT_EQ(Load(booking.GetRecordId()).m_amount, -10000);
}

}  // namespace
}  // namespace bookings::test
