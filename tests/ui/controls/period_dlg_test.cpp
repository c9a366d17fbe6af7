/*
 * Drives the period dialog the way a user would and checks which dates end up in the CPeriod. A
 * test first queues its answers, then calls EditInDialog, which runs the queued callback on the
 * open dialog; typed texts, button clicks, the month menu and the nested calendar all go through
 * this script. Fields are read back as shown text, and the period is checked once the dialog has
 * closed. The month menu's entries and commands are also tested directly, without a dialog. The
 * interface and the picker controls must be installed before a dialog opens, which the fixture
 * does.
 */
#include "ui/controls/period_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>

#include "foundation/clock.h"
#include "foundation/period.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/check_box.h"
#include "ui/controls/core/period_dlg_months.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/pickers.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/template_controls.h"

namespace controls {
namespace {

using foundation::CDate;
using foundation::CPeriod;
using ui::ScriptedAnswers;

// Tests that open a dialog use this fixture; the interfaces it installs live outside it, so
// TearDown takes them away again before the next test.
class PeriodDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::InstallQtUserInterface();
    InstallPickerControls();
  }
  void TearDown() override {
    UninstallPickerControls();
    foundation::SetUserInterface(nullptr);
    foundation::SetPeriodUi(nullptr);
  }
  // Today is 15 March 2025 throughout. Incomplete input is filled up from it ("7" becomes
  // 07.03.2025), and the month menu counts back from it.
  foundation::ScopedFixedClock clock_{15, 3, 2025};
};

// Returns what the control shows at the moment, which can differ from the date the dialog finally
// takes from it.
std::string Text(ui::CNewDialog& dialog, int id) {
  return ui::GetWindowCaption(dialog.GetDlgItem(id));
}

TEST(PeriodMonths, MenuOfTheLastTwelveMonths) {
  const auto january = BuildPeriodMonthItems(CDate(10, 1, 2025));
  // Twelve months and one separator: February to December 2024 fill places 0 to 10, the separator
  // is 11 and January 2025 is 12.
  ASSERT_EQ(january.size(), 13u);
  EXPECT_EQ(january.front().text, "Februar 2024");
  EXPECT_EQ(january.front().command, kCmdFirstPeriodMonth);
  EXPECT_EQ(january[10].text, "Dezember 2024");
  // The separator has command 0 and uses up no month command, so the commands stay consecutive
  // across the turn of the year.
  EXPECT_EQ(january[11].command, 0u) << "separator before the new year";
  EXPECT_EQ(january[12].text, "Januar 2025");
  EXPECT_EQ(january[12].command, kCmdLastPeriodMonth);
  EXPECT_EQ(BuildPeriodMonthItems(CDate(10, 12, 2025)).size(), 12u) << "one year, no separator";

  struct Case {
    CDate today;
    unsigned command;
    const char* from;
    const char* to;
  } cases[] = {
      {CDate(15, 3, 2025), 53267, "01.04.2024", "30.04.2024"},
      {CDate(15, 3, 2025), 53278, "01.03.2025", "31.03.2025"},
      {CDate(15, 3, 2025), 53276, "01.01.2025", "31.01.2025"},
      {CDate(5, 5, 2024), 53275, "01.02.2024", "29.02.2024"},
  };
  // The highest command, 53278, means the current month and each lower one a month earlier. With
  // today in March 2025, 53276 gives January 2025 and 53267 April 2024; with today in May 2024,
  // 53275 gives February, which ends on the 29th in that leap year.
  for (const Case& c : cases) {
    CDate from, to;
    ASSERT_TRUE(PeriodOfMonthCommand(c.command, c.today, from, to)) << c.command;
    EXPECT_EQ(from.FormatGerman(), c.from) << c.command;
    EXPECT_EQ(to.FormatGerman(), c.to) << c.command;
  }
  CDate from, to;
  // One above the last month command: it is refused and no period is given.
  EXPECT_FALSE(PeriodOfMonthCommand(53279, CDate(1, 1, 2025), from, to));
}

TEST_F(PeriodDialogTest, TypedDatesComeBackThroughThePeriod) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgPeriod, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(Text(dialog, kIdPeriodFrom), "01.02.2025");
    EXPECT_EQ(Text(dialog, kIdPeriodTo), "28.02.2025");
    // A year of two digits is read as 2025 here, and the end below is typed without any dots; both
    // must give complete dates.
    ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, "3.1.25");
    ScriptedAnswers::TypeText(dialog, kIdPeriodTo, "10022025");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  EXPECT_TRUE(period.EditInDialog(nullptr));
  EXPECT_EQ(period.m_dateFrom.FormatGerman(), "03.01.2025");
  EXPECT_EQ(period.m_dateTo.FormatGerman(), "10.02.2025");
  EXPECT_EQ(period.m_bOpenEnd, 0);
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(PeriodDialogTest, ClearedFieldsKeepTheStartAndEmptyTheEnd) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgPeriod, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, "");
    ScriptedAnswers::TypeText(dialog, kIdPeriodTo, "");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  EXPECT_TRUE(period.EditInDialog(nullptr));
  // The two fields treat an empty text differently: the start falls back to the date the period
  // had, while the end really becomes empty.
  EXPECT_EQ(period.m_dateFrom.FormatGerman(), "01.02.2025");
  EXPECT_TRUE(period.m_dateTo.IsEmpty());
}

TEST_F(PeriodDialogTest, AllUntilTodayDisablesTheEndAndOpensThePeriod) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgPeriod, [](ui::CNewDialog& dialog) {
    QWidget* to = dialog.GetDlgItem(kIdPeriodTo);
    EXPECT_TRUE(to->isEnabled());
    EXPECT_NE(dynamic_cast<CNewCheckBox*>(dialog.GetDlgItem(kIdPeriodAllUntilToday)), nullptr);
    // isHidden asks whether the control itself was hidden, whereas isVisible would also depend on
    // the dialog being on screen.
    EXPECT_FALSE(dialog.GetDlgItem(kIdPeriodAllUntilToday)->isHidden());
    ScriptedAnswers::ClickButton(dialog, kIdPeriodAllUntilToday);
    EXPECT_FALSE(to->isEnabled());
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  // This flag is what makes the dialog offer the check box; the next test clears it and finds the
  // box hidden.
  period.m_bEndFollowsToday = 1;
  EXPECT_TRUE(period.EditInDialog(nullptr));
  EXPECT_EQ(period.m_bOpenEnd, 1);
}

TEST_F(PeriodDialogTest, CheckBoxHiddenWhenNotOffered) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgPeriod, [](ui::CNewDialog& dialog) {
    EXPECT_TRUE(dialog.GetDlgItem(kIdPeriodAllUntilToday)->isHidden());
    // The returned id closes a dialog that the callback left open, here as cancelled.
    return ui::kIdCancel;
  });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  period.m_bEndFollowsToday = 0;
  EXPECT_FALSE(period.EditInDialog(nullptr));
  EXPECT_EQ(period.m_dateTo.FormatGerman(), "28.02.2025");
}

TEST_F(PeriodDialogTest, MonthMenuChoiceClosesAtOnce) {
  ScriptedAnswers answers;
  answers
      .AnswerDialog(kDlgPeriod,
                    [](ui::CNewDialog& dialog) {
                      // Opens the menu, which the entry queued below answers, so the choice has
                      // been made by the time this call returns.
                      ScriptedAnswers::ClickButton(dialog, kIdPeriodMonthLink);
                      EXPECT_TRUE(dialog.IsEnded());
                      return 0;
                    })
      .ChooseMenuEntry("April 2024");
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  // Starts with an open end to show that choosing a month, which fixes both dates, clears the
  // flag.
  period.m_bOpenEnd = 1;
  EXPECT_TRUE(period.EditInDialog(nullptr));
  EXPECT_EQ(period.m_dateFrom.FormatGerman(), "01.04.2024");
  EXPECT_EQ(period.m_dateTo.FormatGerman(), "30.04.2024");
  EXPECT_EQ(period.m_bOpenEnd, 0);
  // The dialog and the menu, in the order they appeared, so the menu's text is at index 1.
  ASSERT_EQ(answers.Shown().size(), 2u);
  // A menu is recorded as its entries joined by "|", with "-" for a separator. The first 25
  // characters cover April, May and the start of June.
  EXPECT_EQ(answers.Shown()[1].text.substr(0, 25), "April 2024|Mai 2024|Juni ");
  EXPECT_NE(answers.Shown()[1].text.find("Dezember 2024|-|Januar 2025"), std::string::npos);
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(PeriodDialogTest, CalendarButtonPicksTheStart) {
  ScriptedAnswers answers;
  answers
      .AnswerDialog(kDlgPeriod,
                    [](ui::CNewDialog& dialog) {
                      // The calendar is a dialog of its own, answered by the second callback while
                      // the first is still running; the field can be read as soon as this returns.
                      ScriptedAnswers::ClickButton(dialog, kIdPeriodFromCalendar);
                      EXPECT_EQ(Text(dialog, kIdPeriodFrom), "07.01.2025");
                      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
                      return 0;
                    })
      .AnswerDialog(kDlgMonthCalendar, [](ui::CNewDialog& dialog) {
        QCalendarWidget* calendar = static_cast<CUniKalenderDlg&>(dialog).Calendar();
        // The calendar opens on the date in the field, the period's start.
        EXPECT_EQ(calendar->selectedDate(), QDate(2025, 2, 1));
        calendar->setCurrentPage(2025, 1);  // browsing does not close it
        EXPECT_FALSE(dialog.IsEnded());
        // Stands for the user's click on a day; this signal, unlike turning the page, takes the
        // date and ends the calendar.
        emit calendar->clicked(QDate(2025, 1, 7));
        return 0;
      });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  EXPECT_TRUE(period.EditInDialog(nullptr));
  EXPECT_EQ(period.m_dateFrom.FormatGerman(), "07.01.2025");
  EXPECT_TRUE(answers.Problems().empty());
}

// Leaving a field emptied one that named no date ("kein Datum" became "").
TEST_F(PeriodDialogTest, LeavingAFieldShowsTheDateInFullOrKeepsWhatNamesNone) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgPeriod, [](ui::CNewDialog& dialog) {
    QWidget* from = dialog.GetDlgItem(kIdPeriodFrom);
    ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, "5.3.");
    // Sent straight to the field, so its handling of a lost focus runs without another control
    // having to take the focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(from, &out);
    // The missing year comes from the fixed clock.
    EXPECT_EQ(Text(dialog, kIdPeriodFrom), "05.03.2025");
    ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, "kein Datum");
    QCoreApplication::sendEvent(from, &out);
    EXPECT_EQ(Text(dialog, kIdPeriodFrom), "kein Datum");
    ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, "");
    QCoreApplication::sendEvent(from, &out);
    EXPECT_EQ(Text(dialog, kIdPeriodFrom), "");
    return ui::kIdCancel;
  });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  EXPECT_FALSE(period.EditInDialog(nullptr));
}

// A date typed as "31.13.2026" became the empty date when the field was
// left: OK kept the period's start without a word, or opened its end. The
// text stays as typed, whether the field is left by Tab or by a click on
// OK, and OK names it and the field; the dates the field reads still pass.
TEST_F(PeriodDialogTest, ADateThatNamesNoDayStaysAndOkNamesIt) {
  struct Case {
    const char* typed;
    const char* from;  // the start taken; none: refused
  };
  // A day past the end of its month is drawn back to the last one: 32.1. gives 31.01. and
  // 31.2.2025 gives 28.02. A month 13, the year 3000 and a run of five digits are refused instead.
  // Four digits are day and month, a single number is a day of the current month, and the order
  // year-month-day is read too.
  const Case cases[] = {
      {"31.13.2026", nullptr},     {"32.1.2025", "31.01.2025"}, {"kein Datum", nullptr},
      {"1.2.3000", nullptr},       {"12345", nullptr},          {"5.3.", "05.03.2025"},
      {"3.1.25", "03.01.2025"},    {"0503", "05.03.2025"},      {"2025-01-04", "04.01.2025"},
      {"31.2.2025", "28.02.2025"}, {"7", "07.03.2025"},
  };
  for (const bool byTab : {true, false}) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.typed) + (byTab ? " (Tab)" : " (OK)");
      // The script is made anew for every case, so an answer left unused in one cannot serve the
      // next.
      ScriptedAnswers answers;
      bool closed = false;
      std::string left;
      answers.AnswerDialog(kDlgPeriod, [&](ui::CNewDialog& dialog) {
        ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, c.typed);
        if (byTab) {
          ScriptedAnswers::PressTab(dialog);
          left = Text(dialog, kIdPeriodFrom);
        }
        // Without the Tab before it, this click is the first thing that takes the user out of the
        // field, so the text is judged on leaving and by OK in one go.
        ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
        closed = dialog.IsEnded();
        // After a refusal the dialog stays open with the text untouched and the focus back in the
        // field, ready to be corrected.
        if (!closed) {
          EXPECT_EQ(Text(dialog, kIdPeriodFrom), c.typed) << where;
          EXPECT_EQ(ui::GetDlgCtrlID(QApplication::focusWidget()), kIdPeriodFrom) << where;
        }
        // Closes the dialog after a refusal. Where OK has already ended it, this value changes
        // nothing and EditInDialog still returns true.
        return ui::kIdCancel;
      });
      // The message is queued just for the refused texts. It has to name the field and quote the
      // text exactly as typed.
      if (!c.from) answers.AnswerMessage(1, std::string("Im Feld 'Von' steht '") + c.typed + "'");
      CPeriod period(1, 2, 2025, 28, 2, 2025);
      EXPECT_EQ(period.EditInDialog(nullptr), c.from != nullptr) << where;
      EXPECT_EQ(closed, c.from != nullptr) << where;
      // A refused text leaves the period's start as it was before the dialog.
      EXPECT_EQ(period.m_dateFrom.FormatGerman(), c.from ? c.from : "01.02.2025") << where;
      EXPECT_EQ(period.m_dateTo.FormatGerman(), "28.02.2025") << where;
      // Leaving by Tab already shows the date in full, before OK is pressed; a text that names no
      // date is still there as typed.
      if (byTab) EXPECT_EQ(left, c.from ? c.from : c.typed) << where;
      EXPECT_TRUE(answers.Problems().empty()) << where;
    }
  }
}

// A start picked from the calendar that was the start already left a typed
// text naming no date in the field, and OK named it: the picked date shows.
TEST_F(PeriodDialogTest, ADatePickedFromTheCalendarReplacesAnyTypedText) {
  ScriptedAnswers answers;
  answers
      .AnswerDialog(kDlgPeriod,
                    [](ui::CNewDialog& dialog) {
                      ScriptedAnswers::TypeText(dialog, kIdPeriodFrom, "31.13.2026");
                      ScriptedAnswers::PressTab(dialog);
                      ScriptedAnswers::ClickButton(dialog, kIdPeriodFromCalendar);
                      // The picked day equals the start the period already had, so the field must
                      // be rewritten even though the date itself did not change.
                      EXPECT_EQ(Text(dialog, kIdPeriodFrom), "01.02.2025");
                      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
                      EXPECT_TRUE(dialog.IsEnded());
                      return 0;
                    })
      .AnswerDialog(kDlgMonthCalendar, [](ui::CNewDialog& dialog) {
        QCalendarWidget* calendar = static_cast<CUniKalenderDlg&>(dialog).Calendar();
        emit calendar->clicked(QDate(2025, 2, 1));
        return 0;
      });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  EXPECT_TRUE(period.EditInDialog(nullptr));
  EXPECT_EQ(period.m_dateFrom.FormatGerman(), "01.02.2025");
  EXPECT_TRUE(answers.Problems().empty());
}

// The calendar picture was widened like a text by its bitmap name and covered
// the heading; the month arrow ran across "Monat wählen".
TEST_F(PeriodDialogTest, PicturesStayBesideTheirTexts) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgPeriod, [](ui::CNewDialog& dialog) {
    const QRect heading = dialog.GetDlgItem(49170)->geometry();
    const QLabel* picture = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      // The picture has no id of its own, so it is recognised by being a label without one that
      // carries a pixmap.
      if (ui::GetDlgCtrlID(label) == -1 && !label->pixmap().isNull()) picture = label;
    }
    // The ASSERT macros return without a value and so cannot be used in a callback that returns an
    // int; hence the check for null on the next line.
    EXPECT_NE(picture, nullptr);
    if (picture) EXPECT_LT(picture->geometry().right(), heading.left());
    EXPECT_LT(dialog.GetDlgItem(kIdPeriodMonthArrow)->geometry().right(),
              dialog.GetDlgItem(kIdPeriodMonthLink)->geometry().left());
    // Just the direct children, because a widget's geometry is relative to its parent and deeper
    // ones could not be compared with the dialog's rectangle.
    for (const QWidget* child :
         dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!child->isHidden())
        EXPECT_TRUE(dialog.rect().contains(child->geometry())) << ui::GetDlgCtrlID(child);
    }
    return ui::kIdCancel;
  });
  CPeriod period(1, 2, 2025, 28, 2, 2025);
  EXPECT_FALSE(period.EditInDialog(nullptr));
  EXPECT_TRUE(answers.Problems().empty());
}

}  // namespace
}  // namespace controls
