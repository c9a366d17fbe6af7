#include "bookings/booking_edit_dlg.h"

#include <gtest/gtest.h>

#include <QImage>

#include "bookings/core/booking_validation.h"
#include "bookings/dialog_helpers.h"
#include "bookings/lock_dialogs.h"
#include "data/block_layout.h"
#include "data/booking_operations.h"
#include "data/booking_text.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/clock.h"
#include "foundation/text_lookup.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "tests/support/foreign_lock.h"
#include "ui/controls/calculator_dlg.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/help_panel.h"
#include "ui/framework/skin_controls.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kRevenue;
using foundation::CDate;
using ui::ScriptedAnswers;

// A new booking of the bank account, as the bookings page starts one.
data::CBuchung NewBankBooking() {
  data::CBuchung booking;
  booking.m_financeAccount = kBank;
  booking.m_date = CDate(3, 6, 2024);
  return booking;
}

TEST_F(BookingDialogTest, ABookingEnteredThroughTheDialogIsStored) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, ui::kIdOk), "<b>Eintragen");
    ScriptedAnswers::TypeText(dialog, kIdBookingDate, "03.06.2024");
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
    ScriptedAnswers::TypeText(dialog, kIdBookingText, "Verkauf");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "119,00");
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "19");
    ScriptedAnswers::TypeText(dialog, kIdBookingNumber, "12");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
  ExpectNoProblems(answers);
  EXPECT_TRUE(ui_.messages.empty());

  const data::CBuchung stored = Load(booking.GetRecordId());
  EXPECT_EQ(stored.m_financeAccount, kBank);
  EXPECT_EQ(stored.m_bookingAccount, kRevenue);
  EXPECT_EQ(stored.m_amount, 11900);
  EXPECT_EQ(stored.m_vatRate, 1900);
  EXPECT_EQ(stored.m_documentNumber, 12);
  EXPECT_EQ(stored.m_text, "Verkauf");
  EXPECT_EQ(stored.m_date, CDate(3, 6, 2024));
}

TEST_F(BookingDialogTest, AnExpenseIsStoredNegative) {
  data::SetEntryDirectionFlag(1);
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "45,60");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_amount, -4560);
  EXPECT_EQ(booking.m_bookingAccount, data::test::kOffice);
  ExpectNoProblems(answers);
}

// The second part of a split booking carries the account over; typing
// another one over it and confirming with Enter booked the old account.
TEST_F(BookingDialogTest, AnAccountTypedOverTheCarriedOneIsTakenOnEnter) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "45,60");
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
    dialog.OnCommand(ui::kIdOk);  // what Enter does, the focus still in the combo
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  booking.m_bookingAccount = kRevenue;
  booking.m_amount = 3000;
  ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_bookingAccount, data::test::kOffice);
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, ARefusedFieldKeepsTheDialogOpenAndFocusesIt) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [this](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "10,00");
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "150");
    ScriptedAnswers::TypeText(dialog, kIdBookingDate, "03.06.2024");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    // Named with the range of a VAT rate, as in every VAT field.
    EXPECT_TRUE(Shown("'150' liegt außerhalb dessen"));
    EXPECT_TRUE(Shown("von 0,00 % bis 100,00 %"));
    EXPECT_EQ(FocusedId(dialog), kIdBookingVat);

    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "7");
    ScriptedAnswers::TypeText(dialog, kIdBookingDate, "");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Datum der Buchung fehlt"));
    EXPECT_EQ(FocusedId(dialog), kIdBookingDate);

    ScriptedAnswers::TypeText(dialog, kIdBookingDate, "04.06.2024");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_vatRate, 700);
  EXPECT_EQ(booking.m_date, CDate(4, 6, 2024));
  ExpectNoProblems(answers);
}

// A date typed as "31.13.2026" was emptied when the field was left, and OK
// then called it missing (156); "3.6.2o24" was stored as 03.06.2002, with
// the number read only in part. The text stays as typed, left by Tab, by a
// click on OK or not at all (Enter), and OK names it and the field; the
// dates the field reads are stored as read, short forms from today.
TEST_F(BookingDialogTest, ADateThatNamesNoDayStaysAsTypedAndOkNamesIt) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  struct Case {
    const char* typed;
    const char* stored;  // none: refused
  };
  const Case cases[] = {
      {"31.13.2026", nullptr}, {"32.01.2025", "31.01.2025"}, {"0.3.2025", nullptr},
      {"kein Datum", nullptr}, {"12345", nullptr},           {"1.2.3000", nullptr},
      {"1.2.", "01.02.2025"},  {"3.6.24", "03.06.2024"},     {"0503", "05.03.2025"},
      {"7", "07.03.2025"},     {"2024-06-04", "04.06.2024"}, {"31.2.2025", "28.02.2025"},
      {"3.6.2o24", nullptr},   {"1 2.6.2024", nullptr},      {"3.6/2024", nullptr},
      {"3.6.2024.1", nullptr}, {"3. 6. 2024", "03.06.2024"},
  };
  enum class Leave { kTab, kMouseOnOk, kEnter };
  for (const Leave leave : {Leave::kTab, Leave::kMouseOnOk, Leave::kEnter}) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.typed) + " left by " +
                                (leave == Leave::kTab     ? "Tab"
                                 : leave == Leave::kEnter ? "Enter"
                                                          : "OK");
      ui_.messages.clear();
      data::CBuchung booking = Store(kBank, kRevenue, 11900, CDate(3, 6, 2024));
      std::string left;
      bool closed = false;
      ScriptedAnswers answers;
      answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
        ScriptedAnswers::TypeText(dialog, kIdBookingDate, c.typed);
        dialog.GetDlgItem(kIdBookingDate)->setFocus();
        if (leave == Leave::kTab) {
          ScriptedAnswers::PressTab(dialog);
          left = GetItemText(dialog, kIdBookingDate);
          EXPECT_TRUE(ui_.messages.empty()) << where;
        }
        if (leave == Leave::kEnter) {
          dialog.OnCommand(ui::kIdOk);
        } else {
          ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
        }
        closed = dialog.IsEnded();
        if (!closed) {
          EXPECT_EQ(GetItemText(dialog, kIdBookingDate), c.typed) << where;
          EXPECT_EQ(FocusedId(dialog), kIdBookingDate) << where;
        }
        return ui::kIdCancel;
      });
      data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking);
      ExpectNoProblems(answers);
      EXPECT_EQ(closed, c.stored != nullptr) << where;
      EXPECT_EQ(Load(booking.GetRecordId()).m_date.FormatGerman(),
                c.stored ? c.stored : "03.06.2024")
          << where;
      if (leave == Leave::kTab) EXPECT_EQ(left, c.stored ? c.stored : c.typed) << where;
      if (c.stored) {
        EXPECT_TRUE(ui_.messages.empty()) << where;
        continue;
      }
      EXPECT_TRUE(Shown(std::string("Im Feld 'Datum' steht '") + c.typed + "'")) << where;
      EXPECT_FALSE(Shown("Datum der Buchung fehlt")) << where;
    }
  }
}

// Regression: the calculator's result showed only when it differed from
// the amount taken before, so an amount that did not read ("12a") stayed
// in the field when the calculator handed back that very amount.
TEST_F(BookingDialogTest, TheCalculatorsResultReplacesWhatWasTyped) {
  data::CBuchung booking = Store(kBank, kRevenue, 11900, CDate(3, 6, 2024));
  ScriptedAnswers answers;
  std::string shown;
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "12a");
    dialog.OnCommand(ui::kCmdCalculator);
    shown = GetItemText(dialog, kIdBookingAmount);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(controls::kDlgCalculator, [](ui::CNewDialog& dialog) {
    for (int key : {Qt::Key_1, Qt::Key_1, Qt::Key_9}) ScriptedAnswers::PressKey(dialog, key);
    ScriptedAnswers::ClickButton(dialog, controls::kIdCalcOk);
    return 0;
  });
  data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking);
  ExpectNoProblems(answers);
  EXPECT_EQ(shown, ui::AmountText(11900, foundation::GetGlobalCurrency()));
}

TEST_F(BookingDialogTest, TheSameAccountIsRefusedAtTheCombo) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [this](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, std::to_string(kBank));
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "10,00");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Konto und Buchungskonto identisch"));
    EXPECT_EQ(FocusedId(dialog), kIdBookingAccount);
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0));
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, ATakenNumberCanRaiseTheLaterOnes) {
  Store(kBank, kRevenue, 500, CDate(2, 6, 2024), 12);
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "10,00");
    ScriptedAnswers::TypeText(dialog, kIdBookingNumber, "12");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kDuplicateNumberDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdRaiseLaterNumbers);
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  ASSERT_TRUE(data::EditWithDialog(booking, nullptr, 0));
  EXPECT_EQ(booking.m_renumber, 1);
  ExpectNoProblems(answers);
}

// "Nachfolgende erhöhen" stored the booking and then added one to a later
// number of 2147483647, which overflowed: the dialog stays open with nothing
// stored or renumbered, naming the booking that holds the highest number.
TEST_F(BookingDialogTest, NoLaterNumberRisesPastTheHighestNumber) {
  const data::CBuchung taken = Store(kBank, kRevenue, 500, CDate(2, 6, 2024), 12);
  const data::CBuchung highest = Store(kBank, kRevenue, 700, CDate(9, 6, 2024), INT32_MAX);
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "10,00");
    ScriptedAnswers::TypeText(dialog, kIdBookingNumber, "12");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("höchste Belegnummer"));
    EXPECT_TRUE(Shown(data::DescribeBooking(highest)));
    EXPECT_TRUE(Shown("noch nicht gespeichert"));
    EXPECT_EQ(FocusedId(dialog), kIdBookingNumber);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kDuplicateNumberDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdRaiseLaterNumbers);
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking));
  ExpectNoProblems(answers);
  EXPECT_EQ(booking.GetRecordId(), 0) << "not stored";
  EXPECT_EQ(Load(taken.GetRecordId()).m_documentNumber, 12);
  EXPECT_EQ(Load(highest.GetRecordId()).m_documentNumber, INT32_MAX);
}

TEST_F(BookingDialogTest, NextNumberTakesTheFollowingFreeOne) {
  Store(kBank, kRevenue, 500, CDate(2, 6, 2024), 7);
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdNextNumber);
    EXPECT_EQ(GetItemText(dialog, kIdBookingNumber), "8");
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0));
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, ANegativeTotalIsRefusedInTheSplitDialog) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kSplitDialog, [this](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdSplitTotal, "-5,00");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("positiven Betrag"));
    EXPECT_EQ(FocusedId(dialog), kIdSplitTotal);
    ScriptedAnswers::TypeText(dialog, kIdSplitTotal, "100,00");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  CSplittenDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.m_nAmount, 10000);
  ExpectNoProblems(answers);
}

// While a split remainder runs, the split button read "noch 172,50" on
// white: it is tinted green for an income and red for an expense, and it is
// white again once the split ends.
TEST_F(BookingDialogTest, TheSplitButtonIsTintedByTheTypeWhileARemainderRuns) {
  // The skinned push button, as the program paints it.
  const SkinnedButtons skinned;
  const auto face = [](const ui::CNewDialog& dialog) {
    const QImage image = dialog.GetDlgItem(kIdSplit)->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
  };
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    EXPECT_EQ(face(dialog), QColor(255, 255, 255));
    ScriptedAnswers::ClickButton(dialog, kIdSplit);
    EXPECT_EQ(GetItemText(dialog, kIdSplit), "<b>noch 172,50");
    EXPECT_EQ(face(dialog), QColor(214, 255, 224)) << "income";
    ScriptedAnswers::ClickButton(dialog, kIdSwitchType);
    EXPECT_EQ(face(dialog), QColor(255, 214, 214)) << "expense";
    ScriptedAnswers::ClickButton(dialog, kIdSplit);
    EXPECT_EQ(GetItemText(dialog, kIdSplit), "Splitten");
    EXPECT_EQ(face(dialog), QColor(255, 255, 255)) << "no remainder";
    return ui::kIdCancel;
  });
  // The split dialog, opened from the booking dialog: a total, then its end.
  answers.AnswerDialog(kSplitDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdSplitTotal, "172,50");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kSplitDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdSplitEnd);
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0));
  ExpectNoProblems(answers);
}

// The help panel beside the fields showed "Buchungskont" and "Kontobezeich"
// with the rest of the word on the next line: it holds every word of the
// fields' help whole.
TEST_F(BookingDialogTest, TheHelpPanelHoldsEveryWordOfTheFieldsHelpWhole) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    auto* panel = dynamic_cast<ui::CNewHelpCtrl*>(dialog.GetDlgItem(ui::kIdHelpPanel));
    EXPECT_NE(panel, nullptr);
    if (!panel) return ui::kIdCancel;
    for (const int id : {kIdBookingDate, kIdBookingAccount, kIdBookingText, kIdBookingAmount,
                         kIdBookingVat, kIdBookingNumber}) {
      const std::string text = foundation::ConstructTranslatedString(static_cast<unsigned>(id));
      SCOPED_TRACE(text);
      panel->SetCaptionText(text);
      int normal = 0;
      int heading = 0;
      EXPECT_FALSE(panel->FitLayout(normal, heading).brokeWord);
    }
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0));
  ExpectNoProblems(answers);
}

// Another program keeps the booking that has number 13 past the wait:
// whether 13 is taken cannot be told, so the booking is not stored, the
// dialog stays open and the user is told once.
TEST_F(BookingDialogTest, ANumberThatCannotBeCheckedIsNotStored) {
  Store(kBank, kRevenue, 500, CDate(1, 6, 2024), 12);
  const data::CBuchung held = Store(kBank, kRevenue, 700, CDate(2, 6, 2024), 13);
  taldor::test::ForeignLock lock(path_, data::kBlockSize * held.GetFirstBlock(),
                                 data::kBlockSize * held.GetBlockCount());
  ASSERT_TRUE(lock.Locked());
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4400");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "10,00");
    ScriptedAnswers::TypeText(dialog, kIdBookingNumber, "13");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking));
  lock.Release();
  ExpectNoProblems(answers);
  int count = 0;
  data::CBuchung stored;
  while (stored.ReadNext()) ++count;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
}

// Regression: the dialog checks the account against the program's chart,
// which another program's delete of the account does not reach: OK stored
// the booking on a number no account had. Now OK is refused naming the
// account, the dialog keeps what was typed, and the next OK, with the chart
// read anew, asks whether to create the account.
TEST_F(BookingDialogTest, AnAccountAnotherProgramDeletedKeepsTheDialogOpenWithTheEntry) {
  data::CAccountCache& cache = data::GetAccountCache();
  const int32_t office = cache.GetAt(cache.FindByNumber(data::test::kOffice)).recordId;
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingDialog, [this, office](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
    ScriptedAnswers::TypeText(dialog, kIdBookingText, "Papier");
    ScriptedAnswers::TypeText(dialog, kIdBookingAmount, "23,80");
    {
      // Another program deletes 4900 while the dialog is open.
      data::CVarBase other;
      other.SetFileName(path_);
      data::CKonto account;
      EXPECT_TRUE(other.LoadRecord(account, office));
      account.SetInUse(false);
      EXPECT_TRUE(other.UpdateRecord(account));
    }
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("4900 Bürobedarf"));
    EXPECT_EQ(GetItemText(dialog, kIdBookingAccount), "4900 Bürobedarf");
    EXPECT_EQ(GetItemText(dialog, kIdBookingText), "Papier");
    EXPECT_NE(GetItemText(dialog, kIdBookingAmount).find("23,80"), std::string::npos);
    ui_.messages.clear();
    ui_.answer = ui::kIdCancel;
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Konto wurde nicht gefunden"));
    return ui::kIdCancel;
  });
  data::CBuchung booking = NewBankBooking();
  EXPECT_FALSE(data::EditWithDialog(booking, nullptr, 0, data::StoreEditedBooking));
  ExpectNoProblems(answers);
  data::CBuchung stored;
  while (stored.ReadNext()) ADD_FAILURE() << "stored on " << stored.m_bookingAccount;
}

}  // namespace
}  // namespace bookings::test
