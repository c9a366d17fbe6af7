/*
 * Checks how a date field reacts to plus and minus, first on plain text and then through key
 * events to the control, and which month the calendar popup opens on. The global date format
 * decides whether the keys step the date or are typed, so the tests set it through a guard.
 */
#include "ui/controls/date_picker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "foundation/clock.h"
#include "foundation/text_lookup.h"
#include "ui/controls/core/date_picker_keys.h"
#include "ui/controls/pickers.h"
#include "tests/support/scripted_answers.h"

namespace controls {
namespace {

// Sets the global date format for one scope and puts the former value back at its end, also when
// an assertion leaves the test early.
class DateFormatScope {
 public:
  explicit DateFormatScope(int format) : saved_(foundation::g_nDateFormat) {
    foundation::g_nDateFormat = format;
  }
  ~DateFormatScope() { foundation::g_nDateFormat = saved_; }

 private:
  int saved_;
};

// The text matters as well as the key: a Qt edit field inserts the event's text when it treats the
// key as typing.
void Press(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
}

// A date without a year gets it from the clock: "5.3." is read as 05.03.2025 and steps to
// 06.03.2025. Text that is empty or no date stays unchanged.
TEST(DateFieldKeys, PlusAndMinusStepTheTypedDate) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  DateFormatScope format(0);
  struct Case {
    const char* text;
    int days;
    bool stepped;
    const char* after;
  } cases[] = {
      {"31.12.2024", 1, true, "01.01.2025"},   {"01.03.2024", -1, true, "29.02.2024"},
      {"5.3.", 1, true, "06.03.2025"},         {"", 1, false, ""},
      {"kein Datum", -1, false, "kein Datum"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(StepDateFieldText(text, c.days), c.stepped) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
  for (int f = 0; f <= 5; ++f) {
    EXPECT_EQ(DateFieldStepsByKeys(f), f == 0 || f == 2 || f == 3) << f;
  }
}

TEST(DateField, KeysMoveTheDateOrTypeAsUsual) {
  DateEditCtrl edit;
  {
    DateFormatScope format(0);
    edit.setText("31.12.2024");
    Press(&edit, Qt::Key_Plus, "+");
    EXPECT_EQ(edit.text(), "01.01.2025");
    Press(&edit, Qt::Key_Minus, "-");
    Press(&edit, Qt::Key_Minus, "-");
    EXPECT_EQ(edit.text(), "30.12.2024");
    edit.setText("");
    Press(&edit, Qt::Key_Plus, "+");
    EXPECT_EQ(edit.text(), "") << "no plus sign is typed";
  }
  {
    DateFormatScope format(1);
    edit.setText("31-12-2024");
    // Puts the cursor behind the text without selecting it, so the minus is added at the end and
    // replaces nothing.
    edit.end(false);
    Press(&edit, Qt::Key_Minus, "-");
    EXPECT_EQ(edit.text(), "31-12-2024-") << "the minus belongs to the date";
  }
}

TEST(DateField, CalendarPopupOpensOnTodayForAnEmptyDate) {
  foundation::ScopedFixedClock clock(20, 6, 2026);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalendarPopup, [](ui::CNewDialog& dialog) {
    auto& popup = static_cast<UniCalendarDlg&>(dialog);
    EXPECT_EQ(popup.m_calendar.m_date.FormatGerman(), "20.06.2026");
    EXPECT_EQ(popup.m_calendar.width(), popup.m_calendar.ControlWidth());
    return ui::kIdCancel;
  });
  foundation::CDate date;
  EXPECT_FALSE(PickDateWithCalendar(date, nullptr));
  EXPECT_TRUE(date.IsEmpty());
}

}  // namespace
}  // namespace controls
