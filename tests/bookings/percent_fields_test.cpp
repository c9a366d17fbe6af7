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
#include "bookings/multi_edit_dlg.h"
#include "data/account.h"
#include "data/booking_operations.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "tests/support/typed_numbers.h"
#include "tests/support/typed_vat_rates.h"
#include "ui/framework/data_exchange_text.h"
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
// "7,125" as 7,12 % and "99999999999" as 21474836,47 %, all without a word;
// "-0,25" and "150" were taken as rates no VAT rate can be.
TEST_F(PercentFieldsTest, EveryVatRateReadsTypedPercentagesAsTypedOrNamesThem) {
  for (const TypedField& field : Fields()) {
    for (const TypedNumberCase& c : taldor::test::kTypedPercents) {
      ui_.messages.clear();
      // A number beyond 0 to 100 % is refused as one out of the range.
      const bool rate = c.hundredths && *c.hundredths >= 0 && *c.hundredths <= 10000;
      const bool outOfRange = c.refusal == TypedNumberCase::kOutOfRange || (c.hundredths && !rate);
      EXPECT_EQ(field.read(c.typed), rate ? c.hundredths : std::nullopt)
          << field.name << ": " << c.typed;
      if (!rate) {
        EXPECT_TRUE(Shown("'" + std::string(c.typed) +
                          (outOfRange ? "' liegt außerhalb dessen" : "' ist keine Zahl")))
            << field.name << ": " << c.typed;
      } else {
        EXPECT_TRUE(ui_.messages.empty()) << field.name << ": " << c.typed;
      }
      if (outOfRange) {
        EXPECT_TRUE(Shown(taldor::test::kVatRateRangeWords)) << field.name << ": " << c.typed;
      }
    }
  }
}

// What a VAT field did with one typed rate, driven as the user drives it:
// typed, left by Tab, then OK clicked with the mouse.
struct VatFieldRun {
  std::string left;         // the field's text once left
  bool closed = false;      // OK closed the dialog
  std::optional<int> rate;  // the rate stored (or handed back) after OK
};

// The table of typed VAT rates against each dialog of this folder that takes
// one: a rate of 0 to 100 % is kept as typed when the field is left, and
// stored as typed on OK; anything else stays as typed and OK names it (and
// the range 0 to 100 %), storing nothing. "150" was stored and booked at
// 150 %, "-7" at -7 %.
TEST_F(PercentFieldsTest, EveryVatFieldTakesZeroToHundredPercentAsTyped) {
  const auto drive = [](int field, const std::string& typed, VatFieldRun& run) {
    return [field, typed, &run](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, field, typed);
      ScriptedAnswers::PressTab(dialog);
      run.left = GetItemText(dialog, field);
      ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      run.closed = dialog.IsEnded();
      return ui::kIdCancel;
    };
  };
  struct Dialog {
    const char* name;
    bool formatsWhenLeft;
    std::function<VatFieldRun(const std::string&)> run;
  };
  const Dialog dialogs[] = {
      {"Buchung", true,
       [&](const std::string& typed) {
         VatFieldRun run;
         data::CBuchung booking = Store(kBank, kRevenue, 11900, CDate(3, 6, 2024));
         booking.m_vatRate = 1900;
         EXPECT_TRUE(data::GetBookStore().UpdateRecord(booking));
         ScriptedAnswers answers;
         answers.AnswerDialog(kBookingDialog, drive(kIdBookingVat, typed, run));
         data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking);
         ExpectNoProblems(answers);
         if (run.closed) run.rate = Load(booking.GetRecordId()).m_vatRate;
         EXPECT_EQ(Load(booking.GetRecordId()).m_vatRate, run.closed ? *run.rate : 1900) << typed;
         return run;
       }},
      {"Konto", true,
       [&](const std::string& typed) {
         VatFieldRun run;
         data::CKonto revenue = LoadAccount(kRevenue);
         const int32_t before = revenue.m_vatRate;
         ScriptedAnswers answers;
         answers.AnswerDialog(kAccountDialog, drive(kIdAccountVatRate, typed, run));
         const bool ok = revenue.EditWithDialog();
         ExpectNoProblems(answers);
         if (ok) run.rate = revenue.m_vatRate;
         if (!ok) EXPECT_EQ(revenue.m_vatRate, before) << typed;
         return run;
       }},
      {"Mehrere Buchungen", false,
       [&](const std::string& typed) {
         VatFieldRun run;
         data::CBuchung first = Store(kBank, kRevenue, 1000, CDate(3, 6, 2024));
         data::CBuchung second = Store(kBank, kRevenue, 2000, CDate(4, 6, 2024));
         for (data::CBuchung* booking : {&first, &second}) {
           booking->m_vatRate = 1234;
           EXPECT_TRUE(data::GetBookStore().UpdateRecord(*booking));
         }
         foundation::CMyDWordArray selection;
         selection.Add(static_cast<uint32_t>(first.GetRecordId()));
         selection.Add(static_cast<uint32_t>(second.GetRecordId()));
         ScriptedAnswers answers;
         answers.AnswerDialog(kMultiEditDialog, drive(kIdBookingVat, typed, run));
         const bool ok = data::EditSeveralBookings(selection, nullptr);
         ExpectNoProblems(answers);
         if (ok) run.rate = Load(second.GetRecordId()).m_vatRate;
         EXPECT_EQ(Load(first.GetRecordId()).m_vatRate, ok ? *run.rate : 1234) << typed;
         return run;
       }},
  };
  for (const Dialog& dialog : dialogs) {
    for (const taldor::test::TypedVatRateCase& c : taldor::test::kTypedVatRates) {
      ui_.messages.clear();
      const VatFieldRun run = dialog.run(c.typed);
      const std::string where = std::string(dialog.name) + ": '" + c.typed + "'";
      EXPECT_EQ(run.closed, c.hundredths.has_value()) << where;
      EXPECT_EQ(run.rate, c.hundredths) << where;
      if (c.hundredths) {
        if (dialog.formatsWhenLeft) {
          EXPECT_EQ(run.left, ui::DecimalWithUnitText(*c.hundredths, "%")) << where;
        }
        EXPECT_TRUE(ui_.messages.empty()) << where;
        continue;
      }
      EXPECT_EQ(run.left, c.typed) << where << ": kept as typed";
      EXPECT_TRUE(Shown("'" + std::string(c.typed) + taldor::test::VatRateRefusalWords(c)))
          << where;
      EXPECT_EQ(Shown(taldor::test::kVatRateRangeWords),
                c.refusal == taldor::test::TypedVatRateCase::kOutOfRange)
          << where;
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
      EXPECT_TRUE(Shown("ganze Zahl von 0 bis 2147483647")) << typed;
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

// A document number typed as "-5" was stored as -5, and one beyond the int
// range was refused naming "-2147483648 bis 2147483647": a document number
// is 0 or more, and that range is named.
TEST_F(PercentFieldsTest, TheDocumentNumberIsZeroOrMore) {
  const struct {
    const char* typed;
    std::optional<int> stored;  // none: refused naming the range
  } cases[] = {{"0", 0},
               {"12", 12},
               {"2147483647", INT32_MAX},
               {"-5", std::nullopt},
               {"-1", std::nullopt},
               {"2147483648", std::nullopt}};
  for (const auto& c : cases) {
    ui_.messages.clear();
    data::CBuchung booking = Store(kBank, kRevenue, 1000, CDate(3, 6, 2024), 7);
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdBookingNumber, c.typed);
      ScriptedAnswers::PressTab(dialog);
      ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      EXPECT_EQ(dialog.IsEnded(), c.stored.has_value()) << c.typed;
      return ui::kIdCancel;
    });
    data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking);
    ExpectNoProblems(answers);
    EXPECT_EQ(Load(booking.GetRecordId()).m_documentNumber, c.stored.value_or(7)) << c.typed;
    if (!c.stored) {
      EXPECT_TRUE(Shown("'" + std::string(c.typed) + "' liegt außerhalb dessen")) << c.typed;
      EXPECT_TRUE(Shown("von 0 bis 2147483647")) << c.typed;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << c.typed;
    }
  }
}

// An account number beyond the int range was refused naming the int's
// limits ("-2147483648 bis 2147483647"), and 2147483647 was stored: an
// account number is 1 to 999999999 (nine digits, what the DATEV export's
// account field holds), and that range is named; an empty field still asks
// for a number.
TEST_F(PercentFieldsTest, TheAccountNumberIsOneToNineDigits) {
  const struct {
    const char* typed;
    std::optional<int> stored;  // none: refused
    const char* words;          // what the refusal says
  } cases[] = {{"4401", 4401, nullptr},
               {"1", 1, nullptr},
               {"  8400 ", 8400, nullptr},
               {"999999999", 999999999, nullptr},
               {"1000000000", std::nullopt, "von 1 bis 999999999"},
               {"2147483647", std::nullopt, "von 1 bis 999999999"},
               {"99999999999", std::nullopt, "von 1 bis 999999999"},
               {"0", std::nullopt, "Bitte geben Sie eine Kontonummer ein"},
               {"-5", std::nullopt, "Bitte geben Sie eine Kontonummer ein"},
               {"", std::nullopt, "Bitte geben Sie eine Kontonummer ein"},
               {"84a", std::nullopt,
                "keine ganze Zahl. Bitte geben Sie eine ganze Zahl von 1 bis 999999999"},
               {"8400,5", std::nullopt, "von 1 bis 999999999"}};
  for (const auto& c : cases) {
    ui_.messages.clear();
    data::CKonto account = LoadAccount(kRevenue);
    ScriptedAnswers answers;
    answers.AnswerDialog(kAccountDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdAccountNumber, c.typed);
      ScriptedAnswers::PressTab(dialog);
      ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      EXPECT_EQ(dialog.IsEnded(), c.stored.has_value()) << c.typed;
      return ui::kIdCancel;
    });
    const bool ok = account.EditWithDialog();
    ExpectNoProblems(answers);
    EXPECT_EQ(ok, c.stored.has_value()) << c.typed;
    EXPECT_EQ(account.m_number, c.stored.value_or(kRevenue)) << c.typed;
    if (c.words) {
      EXPECT_TRUE(Shown(c.words)) << c.typed;
      EXPECT_FALSE(Shown("2147483648")) << c.typed;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << c.typed;
    }
  }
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
