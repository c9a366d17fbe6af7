#pragma once
// CDate: one calendar day of the program. Day 0 (or less) is the empty date.
// A stored day may exceed the length of its month; every reader uses the
// valid day (a day of 29 or more limited to the month's length). Every year
// divisible by 4 is a leap year (1900 and 2100 included).
//
// date.cpp holds the values, setters and comparisons; date_calendar.cpp the
// arithmetic and week numbers; date_text.cpp the text forms and names;
// date_parse.cpp the parsers of typed and stored text.

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// Days of `month` (1..12) in `year`; 30 for any other month.
int DaysInMonth(int month, int year);

// Widens a short year as CDate::Set does: 0..50 to 2000..2050, 51..99 to
// 1951..1999; other years unchanged.
int WidenShortYear(int year);

// 52 or 53: the number of calendar weeks of `year` (short years widened).
int GetWeeksInYear(int year);

// Translated month name of index 0..11 (January first); any other index
// gives January.
std::string GetMonthNameByIndex(int index);

// Translated weekday name of index 0..6 (Monday first); any other index
// gives Monday.
std::string GetWeekdayName(int index);

class CDate {
 public:
  // The empty date.
  CDate() = default;
  // Copies month and year; the day becomes the other date's valid day.
  CDate(const CDate& other);
  // The empty date, then Set(day, month, year).
  CDate(int day, int month, int year);
  // Plain copy of the three fields.
  CDate& operator=(const CDate& other);

  // --- Setting -------------------------------------------------------------
  // A day beyond the month's length becomes that length; then rejects (false,
  // date unchanged) a day outside 1..31, a month outside 1..12 and a year
  // outside 0..2100. Years 0..50 become 2000..2050, 51..99 become 1951..1999.
  bool Set(int day, int month, int year);
  // Stores the values unchanged when day is 1..32, month 1..12 and year
  // 1..2999; otherwise the empty date.
  void SetChecked(int day, int month, int year);
  // Stores the three values as they are. Only for values read from a place
  // that keeps dates; every reader stays safe on any value.
  void SetUnchecked(int day, int month, int year);
  // No effect on the empty date; otherwise the day becomes max(day, 1)
  // limited to the month's length.
  void SetDay(int day);
  // Takes day | month << 8 | year << 16. 0 gives the empty date; a day part
  // of 0 keeps month and year with an empty day; otherwise the parts are
  // kept when day is 1..31, month 1..12 and year at most 2100, else the
  // empty date. Always true.
  bool SetPacked(uint32_t packed);
  // Today's local date from the clock (corrected by the trusted time when
  // active); the empty date when the clock cannot be converted.
  void SetToday();
  // The empty date.
  void Clear() { m_day = m_month = m_year = 0; }

  // --- Queries -------------------------------------------------------------
  bool IsEmpty() const { return m_day <= 0; }
  // The valid day: a stored day below 29 as it is, else limited to the
  // month's length.
  int GetDay() const { return GetValidDay(); }
  int GetValidDay() const;
  // The day as stored, possibly beyond the month's length.
  int GetStoredDay() const { return m_day; }
  int GetMonth() const { return m_month; }
  int GetYear() const { return m_year; }
  // True for the empty date, or when the valid day is 1..31, the month
  // 1..12 and the year 0..2100.
  bool IsValid() const;
  // Length of the date's month; 30 for the empty date.
  int GetDaysInMonth() const;
  // year * 10000 + month * 100 + valid day; 0 when that is negative.
  int GetYmdValue() const;
  // day | month << 8 | year << 16 with the valid day (0 for the empty date,
  // which keeps its month and year as SetPacked takes them).
  uint32_t GetPacked() const;

  // --- Comparison (valid days) --------------------------------------------
  // An empty date on the left is neither earlier nor later than anything;
  // an empty date on the right is earlier than every set date.
  bool operator==(const CDate& other) const;
  bool operator!=(const CDate& other) const { return !(*this == other); }
  bool operator<(const CDate& other) const;
  bool operator>(const CDate& other) const;

  // --- Calendar (date_calendar.cpp) ---------------------------------------
  // 0 Monday .. 6 Sunday; -1 for the empty date; 0 for years before 1900.
  int GetDayOfWeek() const;
  // 1 for 1 January; 0 for the empty date.
  int GetDayOfYear() const;
  // Calendar week 1..53 (weeks start on Monday; week 1 holds 1 January when
  // that is a Monday to Thursday); 0 for the empty date.
  int GetWeekNumber() const;
  // Days from `other` to this date (negative when `other` is later); 0 when
  // either date is empty.
  int GetDaysSince(const CDate& other) const;
  // Whole months between the two dates in either order; a later day short
  // of the earlier one takes one month off unless both are the last days of
  // their months. 0 when either date is empty.
  int GetMonthsBetween(const CDate& other) const;
  // Becomes the Monday of calendar week `week` of the date's year. False
  // (date unchanged) when no such date can be set.
  bool SetToWeekStart(int week);

  // Arithmetic in place; no effect on the empty date.
  // Adds n days (negative n subtracts), rolling over months and years.
  void AddDays(int n);
  // Subtracts n days from the valid day (negative n adds).
  void SubtractDays(int n);
  // Goes back `years` and `months`; when days is 1 or more, also that many
  // days from the valid day and limits the day to the month. With days 0
  // the stored day is kept (readers use the valid day).
  void Subtract(int days, int months, int years);
  // Goes back n months (negative n goes forward); the day is kept.
  void SubtractMonths(int n);

  // --- Text (date_text.cpp); the empty date gives "" unless said otherwise --
  // The full date in the program's date format.
  std::string Format() const;
  // "dd.mm.yyyy" whatever the date format.
  std::string FormatGerman() const;
  // "yyyy-mm-dd"; the empty date gives "0000-00-00".
  std::string FormatIso() const;
  // "yyyymmdd"; the empty date gives "00000000".
  std::string FormatCompact() const;
  // Day and month only, in the order of the program's date format.
  std::string FormatDayMonth() const;
  // Weekday name, day, month name and year ("Montag, 7. März 2016").
  std::string FormatLong() const;
  // Translated name of the date's month; "" when the month is not 1..12.
  std::string GetMonthName() const;

  // --- Parsing (date_parse.cpp); false keeps the date unless said otherwise
  // Every form the user may type into a date field. A typed day beyond the
  // month's length becomes its last day; `dayClamped`, when given, tells
  // whether that happened (a day taken from today never counts).
  bool ParseText(std::string_view text, bool* dayClamped = nullptr);
  // Pieces in the order of the program's date format.
  bool ParseByDateFormat(std::string_view text, bool* dayClamped = nullptr);
  // day.month.year with missing month or year taken from today.
  bool ParseDayMonthYear(std::string_view text);
  // month/day/year with "/", "-", "," or "." between the pieces.
  bool ParseMonthDayYear(std::string_view text);
  // "yyyymmdd" or "yyyy-mm-dd"; clears the date on a malformed text.
  void ParseIso(std::string_view text, bool* dayClamped = nullptr);
  // "yyyymmdd", "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"; clears the date on
  // any other length or an impossible value.
  void ParseSqlText(std::string_view text);

 private:
  // ParseIso, true only when it set a date.
  bool ParseIsoReportingSet(std::string_view text, bool* dayClamped);
  void AddDays64(int64_t n);
  void SubtractDays64(int64_t n);
  void MoveMonths(int64_t delta);

  int32_t m_day = 0;
  int32_t m_month = 0;
  int32_t m_year = 0;
};

static_assert(sizeof(CDate) == 12, "CDate is three 32-bit integers");

// Today's local date without the trusted-time offset: the defaults that the
// parsers take for missing parts.
CDate GetClockToday();

// True when CDate::ParseText would read each number of the typed date
// `text` whole: the text is numbers joined by the separators "." "-" "/"
// ",", with blanks only at its ends and around a separator, at most one
// separator after the last number, one kind of separator joining at most
// three numbers (in the German form a "-" may part two such dates, a
// period typed as its start and end). The reader takes each piece's
// leading digits and leaves pieces out, so "12.03.2o26" (2002), "1 2.03.",
// "12.03/2026" or "12.03.2026.7" would be read as part of what was typed.
bool ReadsEachDateNumberWhole(std::string_view text);

}  // namespace foundation
