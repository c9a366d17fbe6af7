// Text forms of CDate and the month and weekday names.
#include <cstdio>

#include "foundation/date.h"
#include "foundation/date_strings.h"

namespace foundation {
namespace {

// The order of the parts in a numeric date; the separator is chosen independently of it.
enum class Order { kDayMonthYear, kMonthDayYear, kYearMonthDay };

struct DateFormatForm {
  Order order;
  char separator;
};

// The six date formats; any other index is shown as the first.
DateFormatForm CurrentForm() {
  // Read on each call, so a changed date format shows in the next text produced.
  switch (g_nDateFormat) {
    case 1:
      return {Order::kDayMonthYear, '-'};
    case 2:
      return {Order::kDayMonthYear, '/'};
    case 3:
      return {Order::kMonthDayYear, '/'};
    case 4:
      return {Order::kMonthDayYear, '-'};
    case 5:
      return {Order::kYearMonthDay, '-'};
    default:
      return {Order::kDayMonthYear, '.'};
  }
}

std::string FullDate(Order order, char separator, int day, int month, int year) {
  // Room for three integers of any size with their separators, since SetUnchecked may have stored
  // values far outside a calendar date.
  char buffer[64];
  switch (order) {
    case Order::kMonthDayYear:
      std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%04d", month, separator, day, separator,
                    year);
      break;
    case Order::kYearMonthDay:
      std::snprintf(buffer, sizeof buffer, "%04d%c%02d%c%02d", year, separator, month, separator,
                    day);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%04d", day, separator, month, separator,
                    year);
      break;
  }
  return buffer;
}

}  // namespace

std::string GetMonthNameByIndex(int index) {
  // Keeps the id within the twelve month names; the ids right after them are weekday names.
  if (index < 0 || index > 11) index = 0;
  return date_strings::Load(date_strings::kFirstMonthName + index);
}

std::string GetWeekdayName(int index) {
  if (index < 0 || index > 6) index = 0;
  return date_strings::Load(date_strings::kFirstWeekdayName + index);
}

std::string CDate::Format() const {
  if (IsEmpty()) return {};
  const DateFormatForm form = CurrentForm();
  return FullDate(form.order, form.separator, GetValidDay(), m_month, m_year);
}

std::string CDate::FormatGerman() const {
  if (IsEmpty()) return {};
  return FullDate(Order::kDayMonthYear, '.', GetValidDay(), m_month, m_year);
}

std::string CDate::FormatIso() const {
  if (IsEmpty()) return "0000-00-00";
  return FullDate(Order::kYearMonthDay, '-', GetValidDay(), m_month, m_year);
}

std::string CDate::FormatCompact() const {
  if (IsEmpty()) return "00000000";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", m_year, m_month, GetValidDay());
  return buffer;
}

std::string CDate::FormatDayMonth() const {
  if (IsEmpty()) return {};
  const DateFormatForm form = CurrentForm();
  // Year-month-day formats also put the month first: 7 March reads "03-07" in format 5.
  const bool dayFirst = form.order == Order::kDayMonthYear;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%c%02d", dayFirst ? GetValidDay() : m_month,
                form.separator, dayFirst ? m_month : GetValidDay());
  return buffer;
}

std::string CDate::FormatLong() const {
  if (IsEmpty()) return {};
  // GetDayOfWeek gives 0 for years before 1900, so such dates are shown with Monday's name.
  const std::string weekday = GetWeekdayName(GetDayOfWeek());
  const std::string month = GetMonthName();
  char day[16];
  std::snprintf(day, sizeof day, "%d", GetValidDay());
  char year[16];
  std::snprintf(year, sizeof year, "%04d", m_year);
  // The month-first formats give "Monday, March 7, 2016" with English names; the others, format 5
  // included, put the day before the month.
  if (g_nDateFormat == 3 || g_nDateFormat == 4) {
    return weekday + ", " + month + " " + day + ", " + year;
  }
  return weekday + ", " + day + ". " + month + " " + year;
}

std::string CDate::GetMonthName() const {
  // Checked here because GetMonthNameByIndex would turn a bad month into January. The day is not
  // looked at, so an empty date that kept its month, as SetPacked allows, still has a month name.
  if (m_month < 1 || m_month > 12) return {};
  return GetMonthNameByIndex(m_month - 1);
}

}  // namespace foundation
