// The booking dialog driven with real key events, as a book-keeper types:
// keys go to whichever control has the focus, through the dialog's window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "bookings/dialog_helpers.h"
#include "bookings/lock_dialogs.h"
#include "data/booking_operations.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "ui/controls/autocomplete_combo.h"
#include "ui/framework/dialog_results.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using foundation::CDate;
using ui::ScriptedAnswers;

// Keys for the focused control, as the keyboard sends them.
void Type(const char* text) { QTest::keyClicks(nullptr, QString::fromUtf8(text)); }
void Press(Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); }

controls::CAutoComboBox2* AccountCombo(ui::CNewDialog& dialog) {
  return qobject_cast<controls::CAutoComboBox2*>(dialog.GetDlgItem(kIdBookingAccount));
}

std::string Text(ui::CNewDialog& dialog, int id) { return GetItemText(dialog, id); }

class BookingKeyboardTest : public BookingDialogTest {
 protected:
  // Opens a new bank booking and hands the shown, active dialog to `drive`.
  data::CBuchung Book(const std::function<void(ui::CNewDialog&)>& drive, bool* booked = nullptr) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      drive(dialog);
      return ui::kIdCancel;
    });
    data::CBuchung booking;
    booking.m_financeAccount = kBank;
    const bool ok = data::EditWithDialog(booking, nullptr, 0);
    if (booked) *booked = ok;
    ExpectNoProblems(answers);
    return booking;
  }
};

TEST_F(BookingKeyboardTest, AWholeBookingIsTypedFieldByField) {
  bool booked = false;
  const data::CBuchung booking = Book(
      [](ui::CNewDialog& dialog) {
        ASSERT_EQ(FocusedId(dialog), kIdBookingDate);
        Type("02.06.2024");
        Type("+");  // a day later
        EXPECT_EQ(Text(dialog, kIdBookingDate), "03.06.2024");
        const std::pair<const char*, int> fields[] = {{"", kIdBookingAccount},
                                                      {"4400", kIdBookingText},
                                                      {"Verkauf", kIdBookingAmount},
                                                      {"119,00", kIdBookingVat},
                                                      {"19", kIdBookingNumber}};
        for (const auto& [typed, next] : fields) {
          Type(typed);
          Press(Qt::Key_Tab);
          EXPECT_EQ(FocusedId(dialog), next) << "after typing '" << typed << "'";
        }
        EXPECT_EQ(Text(dialog, kIdBookingAccount), "4400 Erlöse");
        Type("12");
        Press(Qt::Key_Return);
        EXPECT_TRUE(dialog.IsEnded());
      },
      &booked);
  ASSERT_TRUE(booked);
  EXPECT_EQ(booking.m_date, CDate(3, 6, 2024));
  EXPECT_EQ(booking.m_bookingAccount, data::test::kRevenue);
  EXPECT_EQ(booking.m_text, "Verkauf");
  EXPECT_EQ(booking.m_amount, 11900);
  EXPECT_EQ(booking.m_vatRate, 1900);
  EXPECT_EQ(booking.m_documentNumber, 12);
}

// The month-lock question draws "Abbrechen" as its default button, but the
// focus started on OK and Return locked the month for good: the skinned
// buttons that replace the template's had lost its default mark. The focus
// now starts on the default button, and Return presses it. The dialogs are
// built with the program's skinned buttons.
TEST_F(BookingKeyboardTest, ReturnOnTheMonthLockQuestionDoesNotLock) {
  const SkinnedButtons skinned;
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 31 | 1 << 8 | 2024 << 16));
  bool asked = false;
  bool booked = false;
  Book(
      [&](ui::CNewDialog& dialog) {
        ScriptedAnswers questions;
        questions.AnswerDialog(kLockMonthDialog, [&](ui::CNewDialog& question) {
          asked = true;
          EXPECT_TRUE(QTest::qWaitForWindowActive(&question));
          QWidget* focused = question.focusWidget();
          EXPECT_EQ(focused ? ui::GetDlgCtrlID(focused) : 0, ui::kIdCancel);
          Press(Qt::Key_Return);
          EXPECT_TRUE(question.IsEnded());
          return ui::kIdOk;
        });
        Type("01.03.2024");
        Press(Qt::Key_Tab);
        Type("4400");
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        Type("119,00");
        Press(Qt::Key_Return);
        EXPECT_FALSE(dialog.IsEnded());
        ExpectNoProblems(questions);
      },
      &booked);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(booked);
  EXPECT_EQ(data::GetOptionCache().GetLockedUntilDate(), CDate(31, 1, 2024));
}

TEST_F(BookingKeyboardTest, TheAccountListKeepsTheKeyboardInTheField) {
  Book([](ui::CNewDialog& dialog) {
    Press(Qt::Key_Tab);
    controls::CAutoComboBox2* combo = AccountCombo(dialog);
    ASSERT_NE(combo, nullptr);
    Type("4");
    ASSERT_TRUE(combo->IsListShown());
    EXPECT_EQ(combo->currentText(), combo->itemText(0)) << "completed with the first entry";
    EXPECT_TRUE(combo->currentText().startsWith("4"));
    // Every further key goes on in the field while the list stays open.
    Type("9");
    EXPECT_EQ(combo->currentText().toStdString(), "4900 Bürobedarf");
    EXPECT_EQ(combo->lineEdit()->selectedText().toStdString(), "00 Bürobedarf");
    EXPECT_TRUE(combo->IsListShown());
    EXPECT_EQ(FocusedId(dialog), kIdBookingAccount);
    // The arrows move through the list; Escape closes it and nothing else.
    Press(Qt::Key_Up);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(combo->IsListShown());
    EXPECT_FALSE(dialog.IsEnded());
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::ControlModifier);
    Type("44");
    Press(Qt::Key_Return);  // takes the entry, does not book yet
    EXPECT_FALSE(combo->IsListShown());
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(combo->currentText().toStdString(), "4400 Erlöse");
  });
}

TEST_F(BookingKeyboardTest, TheArrowKeysSwitchIncomeAndExpenseOnTheTypeTabs) {
  Book([](ui::CNewDialog& dialog) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(dialog.focusWidget(), dialog.GetDlgItem(kIdBookingTypeTab));
    Press(Qt::Key_Right);
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(data::GetEntryDirectionFlag(), 1);
    EXPECT_EQ(FocusedId(dialog), kIdBookingDate) << "the date is next to type";
    Press(Qt::Key_Backtab);
    Press(Qt::Key_Left);
    ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(data::GetEntryDirectionFlag(), 0);
  });
}

TEST_F(BookingKeyboardTest, AClickWhileTheListIsOpenReachesItsFieldWithWhatIsTypedThen) {
  data::SetEntryDirectionFlag(1);
  bool booked = false;
  const data::CBuchung booking = Book(
      [](ui::CNewDialog& dialog) {
        Type("03.06.2024");
        Press(Qt::Key_Tab);
        Type("49");
        ASSERT_TRUE(AccountCombo(dialog)->IsListShown());
        auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(kIdBookingText));
        ASSERT_NE(text, nullptr);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(FocusedId(dialog), kIdBookingText);
        EXPECT_FALSE(AccountCombo(dialog)->IsListShown());
        text->selectAll();
        Type("Papier");
        Press(Qt::Key_Tab);
        Type("12,50");
        Press(Qt::Key_Return);
      },
      &booked);
  ASSERT_TRUE(booked);
  EXPECT_EQ(booking.m_bookingAccount, data::test::kOffice);
  EXPECT_EQ(booking.m_text, "Papier");
  EXPECT_EQ(booking.m_amount, -1250);
}

}  // namespace
}  // namespace bookings::test
