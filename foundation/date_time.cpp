/*
 * Converts times of day and full dates to and from text, packed numbers and clock seconds.
 * CDateTime exchanges its fields with std::tm through FillFromFields and ToFields, and the clock
 * functions work on that form. Both classes check the source in their assignment operator:
 * CTimeOfDay ignores an unusable one, while CDateTime becomes empty. Clear and ParseIso rely on
 * that assignment. The fields of CDateTime are public and can hold any number, so UtcToLocal and
 * GetLocalClockValue test IsEmpty and IsValid before they convert.
 */
#include "foundation/date_time.h"

#include <cstdio>
#include <vector>

#include "foundation/clock.h"
#include "foundation/date_strings.h"
#include "foundation/text_helpers.h"
#include "foundation/text_token_list.h"

namespace foundation {
namespace {

bool IsTimeOfDay(int hour, int minute) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

void FillFromFields(CDateTime& value, const std::tm& fields) {
  value.m_day = fields.tm_mday;
  // std::tm counts months from 0 and years from 1900, so tm_mon 2 with tm_year 124 becomes March
  // 2024; ToFields applies the reverse shift.
  value.m_month = fields.tm_mon + 1;
  value.m_year = fields.tm_year + 1900;
  value.m_hour = fields.tm_hour;
  value.m_minute = fields.tm_min;
  value.m_second = fields.tm_sec;
}

std::tm ToFields(const CDateTime& value) {
  // The braces zero the members that are not filled below, such as tm_wday, so no conversion sees
  // indeterminate values.
  std::tm fields{};
  fields.tm_mday = value.m_day;
  fields.tm_mon = value.m_month - 1;
  fields.tm_year = value.m_year - 1900;
  fields.tm_hour = value.m_hour;
  fields.tm_min = value.m_minute;
  fields.tm_sec = value.m_second;
  return fields;
}

}  // namespace

// --- CTimeOfDay ---------------------------------------------------------------

bool CTimeOfDay::IsTimeOrNoTime() const {
  return IsTimeOfDay(m_hour, m_minute) || (m_hour == -1 && m_minute == 0);
}

CTimeOfDay& CTimeOfDay::operator=(const CTimeOfDay& other) {
  if (other.IsTimeOrNoTime()) {
    m_hour = other.m_hour;
    m_minute = other.m_minute;
  }
  return *this;
}

bool CTimeOfDay::Set(int hour, int minute) {
  if (!IsTimeOfDay(hour, minute) && !(hour == -1 && minute == 0)) return false;
  m_hour = hour;
  m_minute = minute;
  return true;
}

void CTimeOfDay::SetNow() {
  std::tm local{};
  if (!ClockToLocal(TrustedClockNow(), local)) {
    // Hour -1 makes IsNoTime true and both format methods return "", but with minute -1 the pair
    // fails IsTimeOrNoTime, so assigning this object to another leaves the other unchanged.
    m_hour = -1;
    m_minute = -1;
    return;
  }
  m_hour = local.tm_hour;
  m_minute = local.tm_min;
}

bool CTimeOfDay::operator>(const CTimeOfDay& other) const {
  // The minute counts only between equal hours: 9:50 is before 10:05 because 9 < 10 settles it.
  if (m_hour != other.m_hour) return m_hour > other.m_hour;
  return m_minute > other.m_minute;
}

bool CTimeOfDay::operator<(const CTimeOfDay& other) const {
  if (m_hour != other.m_hour) return m_hour < other.m_hour;
  return m_minute < other.m_minute;
}

std::string CTimeOfDay::Format() const {
  if (m_hour < 0) return {};
  return date_strings::FormatTwoNumbers(date_strings::kTimeOfDay, m_hour, m_minute);
}

std::string CTimeOfDay::FormatShort() const {
  if (m_hour < 0) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, g_nLanguage == 3 ? "%dh%02d" : "%02d:%02d", m_hour,
                m_minute);
  return buffer;
}

bool CTimeOfDay::ParseText(std::string_view text) {
  if (text.empty()) {
    m_hour = -1;
    m_minute = 0;
    return true;
  }
  char separator = 0;
  // A colon wins over a dot when the text holds both.
  if (text.find(':') != std::string_view::npos) {
    separator = ':';
  } else if (text.find('.') != std::string_view::npos) {
    separator = '.';
  }
  int hour = 0;
  int minute = 0;
  if (separator == 0) {
    // Three or four characters are read as hour plus a two-digit minute: "930" gives 9 and 30,
    // "1745" gives 17 and 45. Any other length is an hour alone, so "9" means 9:00.
    if (text.size() == 3 || text.size() == 4) {
      hour = ReadLeadingInt(text.substr(0, text.size() - 2));
      minute = ReadLeadingInt(text.substr(text.size() - 2));
    } else {
      hour = ReadLeadingInt(text);
    }
    if (!IsTimeOfDay(hour, minute)) return false;
  } else {
    const std::vector<std::string_view> pieces = SplitText(text, separator);
    hour = ReadLeadingInt(pieces[0]);
    minute = ReadLeadingInt(pieces[1]);
    // Only the form with a separator can spell out no time, as hour -1 and minute 0; without one,
    // a negative hour is refused above. The members are written after this check, which keeps the
    // old time on failure.
    if (!IsTimeOfDay(hour, minute) && !(hour == -1 && minute == 0)) return false;
  }
  m_hour = hour;
  m_minute = minute;
  return true;
}

// --- CDateTime ----------------------------------------------------------------

CDateTime& CDateTime::operator=(const CDateTime& other) {
  if (other.IsValid()) {
    m_day = other.m_day;
    m_month = other.m_month;
    m_year = other.m_year;
    m_hour = other.m_hour;
    m_minute = other.m_minute;
    m_second = other.m_second;
  } else {
    m_day = m_month = m_year = m_hour = m_minute = m_second = 0;
  }
  return *this;
}

bool CDateTime::IsEmpty() const {
  return m_day == 0 && m_month == 0 && m_year == 0 && m_hour == 0 && m_minute == 0 && m_second == 0;
}

bool CDateTime::IsValid() const {
  if (IsEmpty()) return true;
  // Month lengths are not checked here, so 31 February passes. A time without a date fails,
  // because year 0 is out of range and the value is not empty either.
  return m_year >= 1600 && m_year <= 3000 && m_month >= 1 && m_month <= 12 && m_day >= 1 &&
         m_day <= 31 && m_hour >= 0 && m_hour <= 23 && m_minute >= 0 && m_minute <= 59 &&
         m_second >= 0 && m_second <= 59;
}

void CDateTime::SetPacked(uint32_t packedDate, uint32_t packedTime) {
  Clear();
  if (packedDate != 0) {
    // The day is in the lowest byte and the year in the upper 16 bits: 0x07E8030F is day 15, month
    // 3, year 2024. The time is laid out the same way, so 0x1E2D0A is 10:45:30. A packed time of 0
    // leaves midnight.
    m_day = static_cast<int32_t>(packedDate & 0xFF);
    m_month = static_cast<int32_t>((packedDate >> 8) & 0xFF);
    m_year = static_cast<int32_t>(packedDate >> 16);
  }
  if (packedTime != 0) {
    m_hour = static_cast<int32_t>(packedTime & 0xFF);
    m_minute = static_cast<int32_t>((packedTime >> 8) & 0xFF);
    m_second = static_cast<int32_t>(packedTime >> 16);
  }
}

CDate CDateTime::GetDate() const {
  CDate date;
  date.Set(m_day, m_month, m_year);
  return date;
}

void CDateTime::ParseIso(std::string_view text) {
  Clear();
  if (text.empty()) return;
  const std::vector<std::string_view> parts = SplitText(text, ' ');
  const std::vector<std::string_view> date = SplitText(parts[0], '-');
  if (date.size() != 3) return;
  // The fields are collected in a separate object because the final assignment does the
  // validation: an impossible month or hour makes the whole value empty, not just that field. Time
  // parts missing from the text stay 0.
  CDateTime parsed;
  parsed.m_year = ReadLeadingInt(date[0]);
  parsed.m_month = ReadLeadingInt(date[1]);
  parsed.m_day = ReadLeadingInt(date[2]);
  if (parts.size() >= 2) {
    const std::vector<std::string_view> time = SplitText(parts[1], ':');
    parsed.m_hour = ReadLeadingInt(time[0]);
    if (time.size() >= 2) parsed.m_minute = ReadLeadingInt(time[1]);
    if (time.size() >= 3) parsed.m_second = ReadLeadingInt(time[2]);
  }
  *this = parsed;
}

void CDateTime::SetFromTime(int64_t seconds) {
  std::tm local{};
  if (!ClockToLocal(seconds, local)) {
    // These values are neither empty nor valid, so a failed conversion can be told from an empty
    // date. Assigning them to another CDateTime makes that one empty.
    m_day = m_month = m_year = 0;
    m_hour = m_minute = m_second = -1;
    return;
  }
  FillFromFields(*this, local);
}

void CDateTime::SetFromUtcTime(int64_t seconds) {
  std::tm utc{};
  if (!ClockToUtc(seconds, utc)) {
    m_day = m_month = m_year = 0;
    m_hour = m_minute = m_second = -1;
    return;
  }
  FillFromFields(*this, utc);
}

bool CDateTime::UtcToLocal() {
  if (IsEmpty() || !IsValid()) return false;
  int64_t seconds = 0;
  if (!UtcToClock(ToFields(*this), seconds)) return false;
  std::tm local{};
  if (!ClockToLocal(seconds, local)) return false;
  // The fields are overwritten only after both conversions have succeeded, which keeps the value
  // intact on every false return.
  FillFromFields(*this, local);
  return true;
}

bool CDateTime::GetLocalClockValue(int64_t& seconds) const {
  if (IsEmpty() || !IsValid()) return false;
  return LocalToClock(ToFields(*this), seconds);
}

void CDateTime::SubtractTwoDays() {
  CDate date;
  if (!date.Set(m_day, m_month, m_year)) return;
  // The work is done in 64 bits so that negating the smallest 32-bit value or carrying into the
  // next unit cannot overflow.
  int64_t second = m_second;
  int64_t minute = m_minute;
  int64_t hour = m_hour;
  int64_t borrowedDays = 0;
  if (second < 0) {
    // The division rounds up to whole minutes: -61 seconds borrow (61 + 59) / 60 = 2 minutes and
    // become 59, while -60 borrow one and become 0. Seconds must come first, since their borrow
    // can turn the minutes negative, and those in turn the hours.
    const int64_t borrow = (-second + 59) / 60;
    second += 60 * borrow;
    minute -= borrow;
  }
  if (minute < 0) {
    const int64_t borrow = (-minute + 59) / 60;
    minute += 60 * borrow;
    hour -= borrow;
  }
  if (hour < 0) {
    // Hour -25 borrows (25 + 23) / 24 = 2 days and becomes 23, so the date then goes back four
    // days in all. Values above the normal range are not carried upwards.
    borrowedDays = (-hour + 23) / 24;
    hour += 24 * borrowedDays;
  }
  const int64_t days = 2 + borrowedDays;
  date.Subtract(static_cast<int>(days > INT32_MAX ? INT32_MAX : days), 0, 0);
  m_second = static_cast<int32_t>(second);
  m_minute = static_cast<int32_t>(minute);
  m_hour = static_cast<int32_t>(hour);
  m_day = date.GetValidDay();
  m_month = date.GetMonth();
  m_year = date.GetYear();
}

}  // namespace foundation
