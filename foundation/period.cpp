#include "foundation/period.h"

#include <cstdio>

#include "foundation/date_strings.h"

namespace foundation {
namespace {

// Without a user interface the dialog is dismissed and nothing is chosen.
class NoPeriodUi final : public IPeriodUi {
 public:
  bool EditPeriod(void*, PeriodDialogValues&) override { return false; }
  int TrackPeriodChoice(void*, const std::vector<PeriodChoiceItem>&, int, int) override {
    return 0;
  }
};

NoPeriodUi g_noPeriodUi;
// Not null at any time, since SetPeriodUi swaps null for the default; callers use it unchecked.
IPeriodUi* g_periodUi = &g_noPeriodUi;

CDate Today() {
  CDate today;
  today.SetToday();
  return today;
}

std::string FourDigits(int year) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", year);
  return buffer;
}

std::string MonthAndYear(const CDate& date) {
  return date.GetMonthName() + " " + FourDigits(date.GetYear());
}

// Months 1, 4, 7 and 10 give quarters 1 to 4: for April, (4 - 1) / 3 + 1 = 2.
std::string QuarterText(int firstMonth, int year) {
  return date_strings::FormatTwoNumbers(date_strings::kQuarter, (firstMonth - 1) / 3 + 1, year);
}

// The first day of the month `monthsBack` months before the month of `day`.
CDate FirstOfMonthBefore(const CDate& day, int monthsBack) {
  CDate first(day);
  // The day goes to 1 before the month changes, so that a 31st need not fit into a shorter month.
  // A negative `monthsBack` moves forward, which Step and BuildPeriodChoices rely on.
  first.SetDay(1);
  first.SubtractMonths(monthsBack);
  return first;
}

CDate LastOfMonth(const CDate& dayInMonth) {
  CDate last(dayInMonth);
  // Day 31 is set whatever the month; CDate has to bring it down to the month's length.
  last.SetDay(31);
  return last;
}

bool IsFirstOfYear(const CDate& date) { return date.GetValidDay() == 1 && date.GetMonth() == 1; }

bool IsLastOfYear(const CDate& date) { return date.GetValidDay() == 31 && date.GetMonth() == 12; }

}  // namespace

void SetPeriodUi(IPeriodUi* ui) { g_periodUi = ui ? ui : &g_noPeriodUi; }

CPeriod::CPeriod() {
  m_dateTo.SetToday();
  m_dateFrom = m_dateTo;
  m_dateFrom.SubtractDays(30);
}

CPeriod::CPeriod(int fromDay, int fromMonth, int fromYear, int toDay, int toMonth, int toYear) {
  m_dateFrom.SetUnchecked(fromDay, fromMonth, fromYear);
  m_dateTo.SetUnchecked(toDay, toMonth, toYear);
}

// 20160315 splits into day 15, month 3 and year 2016; the parts are not checked.
CPeriod::CPeriod(unsigned fromYmd, unsigned toYmd)
    : CPeriod(static_cast<int>(fromYmd % 100), static_cast<int>(fromYmd / 100 % 100),
              static_cast<int>(fromYmd / 10000), static_cast<int>(toYmd % 100),
              static_cast<int>(toYmd / 100 % 100), static_cast<int>(toYmd / 10000)) {}

void CPeriod::SetTo(const CDate& end) {
  // Unless the end follows today, the open-end flag keeps its value when the end changes.
  if (m_bEndFollowsToday == 1) m_bOpenEnd = (end == Today()) ? 1 : 0;
  m_dateTo = end;
}

void CPeriod::SetRange(const CDate& from, const CDate& to) {
  m_dateFrom = from;
  m_dateTo = to;
  if (m_bEndFollowsToday == 1) m_bOpenEnd = (to == Today()) ? 1 : 0;
}

// Both ends belong to the period. An open end lifts the upper bound altogether, so dates after
// m_dateTo count too.
bool CPeriod::Contains(const CDate& date) const {
  if (date.IsEmpty()) return false;
  if (!m_dateFrom.IsEmpty() && date < m_dateFrom) return false;
  if (date > m_dateTo && m_bOpenEnd != 1) return false;
  return true;
}

// The order of the tests matters: once the years are known to be equal, comparing months is
// enough, and a single day is recognised before a whole month.
PeriodKind CPeriod::GetKind() const {
  const CDate& from = m_dateFrom;
  const CDate& to = m_dateTo;
  if (!from.IsEmpty() && m_bOpenEnd == 1) return kPeriodOpenEnd;
  if (from.GetYear() != to.GetYear()) return kPeriodAcrossYears;
  if (from.GetMonth() == to.GetMonth()) {
    if (from == to) return kPeriodDay;
    if (from.GetValidDay() == 1 && to.GetValidDay() == to.GetDaysInMonth()) return kPeriodMonth;
    return kPeriodPartOfMonth;
  }
  if (IsFirstOfYear(from) && IsLastOfYear(to)) return kPeriodYear;
  if (from.GetValidDay() != 1) return kPeriodWithinYear;
  // 1 April to 30 June passes, and so does 1 February to 30 April; the start month checked below
  // then rejects the latter as no calendar quarter.
  if (to.GetValidDay() != to.GetDaysInMonth() || to.GetMonth() != from.GetMonth() + 2) {
    return kPeriodWithinYear;
  }
  const int month = from.GetMonth();
  if (month == 1 || month == 4 || month == 7 || month == 10) return kPeriodQuarter;
  return kPeriodWithinYear;
}

std::string CPeriod::Format() const {
  switch (GetKind()) {
    case kPeriodAcrossYears:
      return m_dateFrom.Format() + " - " + m_dateTo.Format();
    case kPeriodOpenEnd:
      return date_strings::FormatOneText(date_strings::kAllFrom, m_dateFrom.Format());
    case kPeriodDay:
      return m_dateFrom.FormatLong();
    case kPeriodMonth:
      return MonthAndYear(m_dateFrom);
    case kPeriodPartOfMonth: {
      char days[48];
      std::snprintf(days, sizeof days, "%d. - %d. ", m_dateFrom.GetValidDay(),
                    m_dateTo.GetValidDay());
      return days + MonthAndYear(m_dateFrom);
    }
    case kPeriodQuarter:
      return QuarterText(m_dateFrom.GetMonth(), m_dateFrom.GetYear());
    case kPeriodYear:
      return FourDigits(m_dateFrom.GetYear());
    case kPeriodWithinYear:
    default:
      return m_dateFrom.FormatDayMonth() + " - " + m_dateTo.Format();
  }
}

// Works on local dates and stores them at the very end, so a step beyond the limits leaves the
// period as it was.
bool CPeriod::Step(bool forward) {
  if (m_dateFrom.IsEmpty()) return false;
  CDate start(m_dateFrom);
  CDate end(m_dateFrom);
  switch (GetKind()) {
    case kPeriodDay:
      start.AddDays(forward ? 1 : -1);
      end = start;
      break;
    case kPeriodQuarter:
      // Forward from 1 April: three months on is 1 July, and the end is the last day of the month
      // two later, September.
      start = FirstOfMonthBefore(start, forward ? -3 : 3);
      end = LastOfMonth(FirstOfMonthBefore(start, -2));
      break;
    case kPeriodYear:
      if (!start.Set(1, 1, start.GetYear() + (forward ? 1 : -1))) return false;
      end.Set(31, 12, start.GetYear());
      break;
    default:
      // Irregular periods turn into whole months here: 15 March to 20 May steps forward to 1 to 30
      // April.
      start = FirstOfMonthBefore(start, forward ? -1 : 1);
      end = LastOfMonth(start);
      break;
  }
  // The lower limit is tested for backward steps alone, so a period that starts before 1990 can
  // still be stepped forward.
  if (!forward && start < CDate(1, 1, 1990)) return false;
  if (start.GetYear() > 2100 || end.GetYear() > 2100) return false;
  SetRange(start, end);
  return true;
}

bool CPeriod::EditInDialog(void* owner) {
  PeriodDialogValues values;
  values.from = m_dateFrom;
  values.to = m_dateTo;
  values.openEnd = m_bOpenEnd == 1;
  values.endFollowsToday = m_bEndFollowsToday == 1;
  if (!g_periodUi->EditPeriod(owner, values)) return false;
  // An empty start from the dialog keeps the old start.
  if (!values.from.IsEmpty()) m_dateFrom = values.from;
  SetTo(values.to);
  // Must follow SetTo, which may have set the flag by comparing the end with today; the dialog's
  // own choice wins.
  m_bOpenEnd = values.openEnd ? 1 : 0;
  return true;
}

bool CPeriod::ChooseFromPopupMenu(void* owner, unsigned flags, int x, int y) {
  const std::vector<PeriodChoiceItem> items = BuildPeriodChoices(flags, Today());
  const int value = g_periodUi->TrackPeriodChoice(owner, items, x, y);
  return ApplyChoice(value, owner);
}

bool CPeriod::ApplyChoice(int value, void* owner) {
  if (value == kPeriodChoiceValueDialog) return EditInDialog(owner);
  // The dates stay as they are; the open end alone widens the period.
  if (value == kPeriodChoiceValueAll) {
    m_bOpenEnd = 1;
    return true;
  }
  CDate from;
  CDate to;
  if (value >= 1 && value <= 12) {
    // Mirrors the month items of BuildPeriodChoices: 12 is the current month, 1 the month eleven
    // months earlier.
    from = FirstOfMonthBefore(Today(), 12 - value);
    to = LastOfMonth(from);
  } else if (value > 99999) {
    // A quarter's code is year * 100 + first month: 201604 gives April to June 2016. The limit of
    // 10 keeps month + 2 within the year.
    const int month = value % 100;
    if (month < 1 || month > 10) return false;
    if (!from.Set(1, month, value / 100) || !to.Set(31, month + 2, value / 100)) return false;
  } else if (value >= 2000 && value <= 2100) {
    from.Set(1, 1, value);
    to.Set(31, 12, value);
  } else {
    return false;
  }
  if (from.IsEmpty()) return false;
  SetRange(from, to);
  return true;
}

std::vector<PeriodChoiceItem> BuildPeriodChoices(unsigned flags, const CDate& today) {
  std::vector<PeriodChoiceItem> items;
  const auto addSeparator = [&items] { items.push_back({"", 0, true, -1}); };
  if (flags & kPeriodChoiceAll) {
    items.push_back({date_strings::Load(date_strings::kAll), kPeriodChoiceValueAll, false, -1});
    addSeparator();
  }
  for (int i = 0; i < 12; ++i) {
    const CDate month = FirstOfMonthBefore(today, 11 - i);
    // Sets the years apart; a January at the top of the list needs no line before it.
    if (i > 0 && month.GetMonth() == 1) addSeparator();
    items.push_back({MonthAndYear(month), i + 1, false, -1});
  }
  if (flags & kPeriodChoiceQuartersAndYears) {
    // Quarters and years are counted from next month, so the coming quarter is on offer in the
    // last month of the current one. In March 2016 this gives April, hence the quarters starting
    // October 2015, January 2016 and April 2016, and the years 2014 to 2016.
    const CDate next = FirstOfMonthBefore(today, -1);
    const int quarterMonth = (next.GetMonth() - 1) / 3 * 3 + 1;
    CDate quarter;
    quarter.Set(1, quarterMonth, next.GetYear());
    addSeparator();
    for (int back = 6; back >= 0; back -= 3) {
      const CDate first = FirstOfMonthBefore(quarter, back);
      items.push_back({QuarterText(first.GetMonth(), first.GetYear()),
                       first.GetYear() * 100 + first.GetMonth(), false, -1});
    }
    addSeparator();
    for (int year = next.GetYear() - 2; year <= next.GetYear(); ++year) {
      items.push_back({FourDigits(year), year, false, -1});
    }
  }
  if (flags & kPeriodChoiceDialog) {
    addSeparator();
    const std::string text = date_strings::Load(date_strings::kChoosePeriod);
    // Only the text before the first line feed is shown; without a line feed, find gives npos and
    // substr keeps it whole.
    items.push_back({text.substr(0, text.find('\n')), kPeriodChoiceValueDialog, false, 7});
  }
  return items;
}

// The default dates are taken from the day of the first call and do not move on by themselves when
// the program runs past midnight.
CPeriod& GetSharedPeriod() {
  static CPeriod shared;
  return shared;
}

}  // namespace foundation
