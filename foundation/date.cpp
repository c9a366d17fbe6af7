/*
 * Stores a date as plain day, month and year numbers, with setters of differing strictness, a
 * packed 32-bit form and comparisons. The stored day may be longer than its month; comparing and
 * converting go through GetValidDay, which cuts it to the month's length, so a stored 31 April
 * counts as 30 April. Today's date comes from the clock helpers as local time.
 */
#include "foundation/date.h"

#include "foundation/clock.h"

namespace foundation {
namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int year) { return year % 4 == 0; }

}  // namespace

int DaysInMonth(int month, int year) {
  // An unknown month counts as 30 days, which also keeps the table index within 0 to 11.
  if (month < 1 || month > 12) return 30;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kMonthLength[month - 1];
}

// Two-digit years split at 50: 50 becomes 2050, 51 becomes 1951, and 100 or a negative year stays
// as it is.
int WidenShortYear(int year) {
  if (year >= 0 && year <= 50) return year + 2000;
  if (year >= 51 && year <= 99) return year + 1900;
  return year;
}

// Copy construction stores the day already cut to its month, whereas assignment takes the three
// fields as they are.
CDate::CDate(const CDate& other)
    : m_day(other.GetValidDay()), m_month(other.m_month), m_year(other.m_year) {}

CDate::CDate(int day, int month, int year) { Set(day, month, year); }

CDate& CDate::operator=(const CDate& other) {
  m_day = other.m_day;
  m_month = other.m_month;
  m_year = other.m_year;
  return *this;
}

bool CDate::Set(int day, int month, int year) {
  if (month >= 1 && month <= 12) {
    // The day is cut before the range check, so 31 April is accepted as 30 April. Using the year
    // before it is widened gives the same length, since the added 1900 or 2000 is a multiple of 4.
    const int length = DaysInMonth(month, year);
    if (day > length) day = length;
  }
  // Rejected input leaves the old date in place.
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 2100) return false;
  m_day = day;
  m_month = month;
  m_year = WidenShortYear(year);
  return true;
}

// Unlike Set, this clears the date on rejected input and does not widen short years: 24 stays the
// year 24.
void CDate::SetChecked(int day, int month, int year) {
  if (day >= 1 && day <= 32 && month >= 1 && month <= 12 && year >= 1 && year <= 2999) {
    m_day = day;
    m_month = month;
    m_year = year;
  } else {
    Clear();
  }
}

void CDate::SetUnchecked(int day, int month, int year) {
  m_day = day;
  m_month = month;
  m_year = year;
}

void CDate::SetDay(int day) {
  if (IsEmpty()) return;
  if (day < 1) day = 1;
  const int length = GetDaysInMonth();
  m_day = day > length ? length : day;
}

bool CDate::SetPacked(uint32_t packed) {
  if (packed == 0) {
    Clear();
    return true;
  }
  // The day sits in bits 0 to 7, the month in 8 to 15 and the year above: 0x07E8020F is 15
  // February 2024. A day of 0 is taken with whatever month and year come along.
  const int day = static_cast<int>(packed & 0xFF);
  const int month = static_cast<int>((packed >> 8) & 0xFF);
  const int year = static_cast<int>(packed >> 16);
  if (day == 0 || (day <= 31 && month >= 1 && month <= 12 && year <= 2100)) {
    m_day = day;
    m_month = month;
    m_year = year;
  } else {
    Clear();
  }
  return true;
}

void CDate::SetToday() {
  std::tm local{};
  if (!ClockToLocal(TrustedClockNow(), local)) {
    Clear();
    return;
  }
  m_day = local.tm_mday;
  m_month = local.tm_mon + 1;
  m_year = local.tm_year + 1900;
}

int CDate::GetValidDay() const {
  // No month is shorter than 28 days, so smaller days need no lookup.
  if (m_day < 29) return m_day;
  const int length = DaysInMonth(m_month, m_year);
  return m_day > length ? length : m_day;
}

bool CDate::IsValid() const {
  if (IsEmpty()) return true;
  const int day = GetValidDay();
  return day >= 1 && day <= 31 && m_month >= 1 && m_month <= 12 && m_year >= 0 && m_year <= 2100;
}

int CDate::GetDaysInMonth() const { return IsEmpty() ? 30 : DaysInMonth(m_month, m_year); }

int CDate::GetYmdValue() const {
  // 15 February 2024 gives 20240215. Unchecked fields can hold huge numbers, hence the 64-bit sum
  // and the limits 0 and INT32_MAX.
  const int64_t value =
      static_cast<int64_t>(m_year) * 10000 + static_cast<int64_t>(m_month) * 100 + GetValidDay();
  if (value < 0) return 0;
  return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

uint32_t CDate::GetPacked() const {
  // An empty date packs day 0 but keeps its month and year bits, a form SetPacked accepts.
  const uint32_t day = IsEmpty() ? 0u : static_cast<uint32_t>(GetValidDay()) & 0xFFu;
  return day | ((static_cast<uint32_t>(m_month) & 0xFFu) << 8) |
         ((static_cast<uint32_t>(m_year) & 0xFFFFu) << 16);
}

bool CDate::operator==(const CDate& other) const {
  return GetValidDay() == other.GetValidDay() && m_month == other.m_month && m_year == other.m_year;
}

bool CDate::operator<(const CDate& other) const {
  // An empty left side makes both < and > false, so a < b and b > a can differ when a is empty.
  if (IsEmpty()) return false;
  if (m_year != other.m_year) return m_year < other.m_year;
  if (m_month != other.m_month) return m_month < other.m_month;
  return GetValidDay() < other.GetValidDay();
}

bool CDate::operator>(const CDate& other) const {
  if (IsEmpty()) return false;
  if (m_year != other.m_year) return m_year > other.m_year;
  if (m_month != other.m_month) return m_month > other.m_month;
  return GetValidDay() > other.GetValidDay();
}

CDate GetClockToday() {
  CDate today;
  std::tm local{};
  if (ClockToLocal(ClockNow(), local)) {
    // tm counts months from 0 and years from 1900. If the conversion fails, the
    // default-constructed date is returned.
    today.SetUnchecked(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  }
  return today;
}

}  // namespace foundation
